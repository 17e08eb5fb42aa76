/*
 * Builds the two-page file catalogue wizard. The folder page takes a path, typed or picked through
 * the folder prompt, and the types page takes the extension list and the optional description
 * files. Each page's validatePage refuses to move on while its key field is blank, shows a warning
 * and puts the cursor back in that field. The caller fills the fields through SetValues before the
 * run and reads them back through Folder, Extensions, Descriptions and AddDescriptions once the
 * wizard is accepted. The window caption follows the current page.
 */
#include "app/exchange/catalogwizard.h"

#include "app/common/help.h"
#include "app/common/messages.h"
#include "base/text.h"
#include "platform/gui/qtext.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::app {

namespace {

// Turns the UTF-8 literals of this file into the texts the widgets show.
QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A page's message: the exclamation icon, then the focus to the field.
void Refuse(const char* text, QLineEdit* field)
{
    ShowMessage(Cp(text), MsgButtons::Ok, MsgIcon::Warning);
    // The message box is modal, so this focus is set once the user has closed it.
    field->setFocus();
    // Selecting the whole text lets the user type straight over the refused value.
    field->selectAll();
}

} // namespace

// ---- folder page -------------------------------------------------------------------

CReadCatalogFolderPage::CReadCatalogFolderPage(QWidget* parent)
    : QWizardPage(parent), folder_(new QLineEdit(this)), browse_(new QPushButton(T("Обзор..."), this))
{
    setTitle(T("Выбор каталога"));
    setSubTitle(T("Укажите каталог (диск, компакт-диск или любую папку), содержимое которого будет записано в "
                  "выбранную группу книги."));
    auto* label = new QLabel(T("Путь к каталогу для сканирования:"), this);
    label->setBuddy(folder_);
    folder_->setObjectName(QStringLiteral("folder"));
    browse_->setObjectName(QStringLiteral("browse"));
    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(browse_, &QPushButton::clicked, this, &CReadCatalogFolderPage::Browse);
}

void CReadCatalogFolderPage::Browse()
{
    // Starts in the typed folder, else in the current directory.
    const QString typed = folder_->text().trimmed();
    // For example, a typed folder that exists opens the prompt inside it, while a blank field or
    // text that is not a folder opens it in the current directory.
    std::string start = PathFromQ(!typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::currentPath());
    // The prompt writes its choice back into start; only on true is the field replaced, so a
    // cancelled prompt keeps what was typed.
    if (DoPromptFolder(start, Cp("Выберите каталог для сканирования...")))
        folder_->setText(QDir::toNativeSeparators(PathToQ(start)));
}

bool CReadCatalogFolderPage::validatePage()
{
    // Whether the folder exists is not checked here: any trimmed text that is not empty passes.
    if (folder_->text().trimmed().isEmpty()) {
        Refuse("Выберите каталог для сканирования!", folder_);
        return false;
    }
    return true;
}

// ---- types page --------------------------------------------------------------------

CReadCatalogTypesPage::CReadCatalogTypesPage(QWidget* parent)
    : QWizardPage(parent), extensions_(new QLineEdit(this)),
      addDescriptions_(new QCheckBox(T("Добавлять файлы-описания в каталог"), this)), descriptions_(new QLineEdit(this))
{
    setTitle(T("Выбор файлов"));
    setSubTitle(T("Файлы этих типов станут записями каталога, вложенные папки - его группами."));
    extensions_->setObjectName(QStringLiteral("extensions"));
    addDescriptions_->setObjectName(QStringLiteral("addDescriptions"));
    descriptions_->setObjectName(QStringLiteral("descriptions"));
    auto* typesLabel = new QLabel(T("Типы файлов для добавления в каталог (например \";txt;doc;exe;\"):"), this);
    typesLabel->setBuddy(extensions_);
    auto* descriptionsLabel = new QLabel(T("Файлы-описания:"), this);
    descriptionsLabel->setBuddy(descriptions_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(typesLabel);
    layout->addWidget(extensions_);
    layout->addSpacing(12);
    layout->addWidget(addDescriptions_);
    layout->addWidget(descriptionsLabel);
    layout->addWidget(descriptions_);
    layout->addStretch(1);
    // Keeps the description field and its label enabled only while the box is ticked.
    const auto follow = [this, descriptionsLabel](bool on) {
        descriptions_->setEnabled(on);
        descriptionsLabel->setEnabled(on);
    };
    // toggled fires only on a change, so SetValues ticking the box enables the field through this
    // connection.
    connect(addDescriptions_, &QCheckBox::toggled, this, follow);
    // Called once by hand so the field starts disabled to match the unticked box.
    follow(false);
}

bool CReadCatalogTypesPage::validatePage()
{
    // As on the folder page, only blank text is refused; the list's format is not checked.
    if (extensions_->text().trimmed().isEmpty()) {
        Refuse("Выберите файлы для сканирования!", extensions_);
        return false;
    }
    return true;
}

// ---- wizard ------------------------------------------------------------------------

CReadCatalogWizard::CReadCatalogWizard(QWidget* parent)
    : QWizard(parent), folderPage_(new CReadCatalogFolderPage), typesPage_(new CReadCatalogTypesPage)
{
    // ShowPageCaption compares the id only with TypesPageId, so every other id gets the folder
    // caption.
    setPage(FolderPageId, folderPage_);
    setPage(TypesPageId, typesPage_);
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::HaveHelpButton, true);
    setButtonText(QWizard::BackButton, T("< &Назад"));
    setButtonText(QWizard::NextButton, T("&Далее >"));
    setButtonText(QWizard::FinishButton, T("&Готово"));
    setButtonText(QWizard::CancelButton, T("Отмена"));
    setButtonText(QWizard::HelpButton, T("&Справка"));
    connect(this, &QWizard::helpRequested, this, [] { ShowHelp("catalog.htm"); });
    connect(this, &QWizard::currentIdChanged, this, &CReadCatalogWizard::ShowPageCaption);
    // Sets the first caption now, before any page change has been signalled.
    ShowPageCaption(FolderPageId);
    resize(520, 340);
}

void CReadCatalogWizard::ShowPageCaption(int id)
{
    setWindowTitle(id == TypesPageId ? T("Создание каталога файлов - выбор файлов...")
                                     : T("Создание каталога файлов - выбор каталога..."));
}

void CReadCatalogWizard::SetValues(const std::string& folder, const std::string& extensions,
                                   const std::string& descriptions, bool addDescriptions)
{
    folderPage_->FolderField()->setText(PathToQ(folder));
    typesPage_->ExtensionsField()->setText(ToQ(extensions));
    // setText leaves the cursor at the end; moving it back shows the start of a long list.
    typesPage_->ExtensionsField()->setCursorPosition(0);
    typesPage_->DescriptionsField()->setText(ToQ(descriptions));
    typesPage_->DescriptionsField()->setCursorPosition(0);
    // Set last, after the text fields; a change of state fires toggled and enables or disables the
    // description field.
    typesPage_->DescriptionsBox()->setChecked(addDescriptions);
}

std::string CReadCatalogWizard::Folder() const
{
    // Trimmed and converted to '/' separators; a field that holds only spaces gives an empty
    // string, which the caller treats as not found.
    return PathFromQ(QDir::fromNativeSeparators(folderPage_->FolderField()->text().trimmed()));
}

std::string CReadCatalogWizard::Extensions() const
{
    // Trimmed, unlike Descriptions, which returns the field exactly as typed.
    return FromQ(typesPage_->ExtensionsField()->text().trimmed());
}

std::string CReadCatalogWizard::Descriptions() const
{
    return FromQ(typesPage_->DescriptionsField()->text());
}

bool CReadCatalogWizard::AddDescriptions() const
{
    return typesPage_->DescriptionsBox()->isChecked();
}

} // namespace corvane::app
