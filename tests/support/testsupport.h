// Helpers shared by the tests.
#pragma once

#include "book/document.h"

#include <filesystem>
#include <string>

namespace corvane::test {

// A fresh folder below the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

// A small book with a few groups, records of every kind, a shortcut and a
// calendar; texts include Cyrillic and multi-line values.
void FillSampleBook(CCorvaneDoc& doc);

// Builds a group or record quickly (texts given in UTF-8).
BookGroup* AddGroup(CCorvaneDoc& doc, BookGroup* parent, const std::string& utf8Name,
                    GroupType type = GroupType::Ordinary);
BookRecord& AddRecord(CCorvaneDoc& doc, BookGroup* group, RecordKind kind, const std::string& utf8Heading,
                      const std::string& utf8Name = {});

// A group and its subtree as one line: name[type](records){children};
// deleted records carry a "~". RenderTree: every group below the root.
std::string RenderGroup(const BookGroup& group);
std::string RenderTree(const CCorvaneDoc& doc);

// Silences the book file's diagnostic output for the lifetime of the object.
struct QuietDiagnostics {
    QuietDiagnostics();
    ~QuietDiagnostics();
};

// Runs a command and returns its exit code, with standard output in out.
int RunCommand(const std::string& command, std::string& out);

} // namespace corvane::test
