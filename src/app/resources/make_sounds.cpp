// Writes the program's two sounds at build time: "alert.wav" (three short
// high beeps, for an alarm) and "remind.wav" (a soft rising two-note chime,
// for the today list). Mono 16-bit PCM at 22050 Hz, a few kilobytes each.
//
//     make_sounds OUTPUT-FOLDER
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
    double frequency; // 0: silence
    double seconds;
};

// A sine tone with short fades at both ends, so that it does not click.
void AddNote(std::vector<int16_t>& samples, const Note& note, double volume, double decay = 0)
{
    const int count = static_cast<int>(note.seconds * kRate);
    const int fade = kRate / 200; // 5 ms
    for (int i = 0; i < count; ++i) {
        double v = 0;
        if (note.frequency > 0) {
            double envelope = 1.0;
            if (i < fade)
                envelope = double(i) / fade;
            else if (count - i < fade)
                envelope = double(count - i) / fade;
            // A chime's note dies away instead of stopping flat.
            envelope *= volume * std::exp(-decay * i / kRate);
            v = envelope * std::sin(2 * kPi * note.frequency * i / kRate);
        }
        samples.push_back(static_cast<int16_t>(std::lround(v * 32767)));
    }
}

void Put16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];

    std::vector<int16_t> alert;
    for (int i = 0; i < 3; ++i) {
        AddNote(alert, {1320, 0.11}, 0.6);
        AddNote(alert, {0, 0.07}, 0);
    }
    std::vector<int16_t> remind;
    AddNote(remind, {660, 0.22}, 0.45, 4);
    AddNote(remind, {0, 0.03}, 0);
    AddNote(remind, {990, 0.45}, 0.45, 5);

    if (!WriteWave(folder + "/alert.wav", alert) || !WriteWave(folder + "/remind.wav", remind)) {
        std::fprintf(stderr, "make_sounds: cannot write to %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
