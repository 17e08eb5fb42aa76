// The file catalogue wizard ("Создание каталога файлов"): the folder to
// scan on its first page, the file types and the description files on its
// second.
#pragma once

#include <QWizard>
#include <QWizardPage>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvane::app {

class CReadCatalogFolderPage : public QWizardPage {
    Q_OBJECT
public:
    explicit CReadCatalogFolderPage(QWidget* parent = nullptr);
    // Refuses an empty folder field ("Выберите каталог для сканирования!").
    bool validatePage() override;

    QLineEdit* FolderField() const { return folder_; }
    QPushButton* BrowseButton() const { return browse_; }

private:
    void Browse();

    QLineEdit* folder_;
    QPushButton* browse_;
};

class CReadCatalogTypesPage : public QWizardPage {
    Q_OBJECT
public:
    explicit CReadCatalogTypesPage(QWidget* parent = nullptr);
    // Refuses an empty extension list ("Выберите файлы для сканирования!").
    bool validatePage() override;

    QLineEdit* ExtensionsField() const { return extensions_; }
    QCheckBox* DescriptionsBox() const { return addDescriptions_; }
    QLineEdit* DescriptionsField() const { return descriptions_; }

private:
    QLineEdit* extensions_;
    QCheckBox* addDescriptions_;
    QLineEdit* descriptions_;
};

class CReadCatalogWizard : public QWizard {
    Q_OBJECT
public:
    enum { FolderPageId = 0, TypesPageId = 1 };

    explicit CReadCatalogWizard(QWidget* parent = nullptr);

    // The values shown when the wizard starts, and read back once it is
    // finished: the folder (a path on the disk), the extension list and the
    // description files (Windows-1251), and whether descriptions are added.
    void SetValues(const std::string& folder, const std::string& extensions, const std::string& descriptions,
                   bool addDescriptions);
    std::string Folder() const;
    std::string Extensions() const;
    std::string Descriptions() const;
    bool AddDescriptions() const;

    CReadCatalogFolderPage* FolderPage() const { return folderPage_; }
    CReadCatalogTypesPage* TypesPage() const { return typesPage_; }

private:
    void ShowPageCaption(int id);

    CReadCatalogFolderPage* folderPage_;
    CReadCatalogTypesPage* typesPage_;
};

} // namespace corvane::app
