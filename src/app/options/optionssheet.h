// The options dialog: four pages built from the control table of
// appcore/options.h, each control showing the setting it holds. The sheet
// edits a copy of the settings; the caller takes the values over on OK.
#pragma once

#include "appcore/options.h"
#include "appcore/settings.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace corvane::controls {
class CColourButton;
}

namespace corvane::app {

class COptionsSheet : public QDialog {
    Q_OBJECT
public:
    COptionsSheet(const AppSettings& settings, QWidget* parent = nullptr);

    // The settings as the controls hold them now.
    const AppSettings& Values();

    QTabWidget* Tabs() const { return tabs_; }
    // The widget of a control of the table, by its id; nullptr for none.
    QWidget* Control(int id) const;
    QCheckBox* Check(int id) const;
    controls::CColourButton* ColourButton(int id) const;
    QPushButton* Button(int id) const;
    QComboBox* StyleCombo() const;
    QLabel* FontSample() const { return fontSample_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* HelpButton() const { return help_; }

    // The tool bar style chosen in the combo, shown at once.
    std::function<void(int style)> previewStyle;
    // Opens a folder in the desktop's file browser (native path).
    std::function<bool(const std::string& folder)> openFolder;

    // The actions of the buttons.
    void ChooseBackupFolder();
    void OpenBackupFolder();
    void ChooseFont();
    void RestoreDefaults();

private:
    QWidget* BuildPage(OptionsPage page);
    QWidget* MakeControl(const OptionControl& control, QWidget* parent);
    void Load(); // the values into the controls
    void Store(); // the controls into the values
    void ShowFont();

    AppSettings values_;
    std::map<int, QWidget*> controls_;
    QTabWidget* tabs_ = nullptr;
    QLabel* fontSample_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
};

// Shows the sheet over the settings (modal). On OK the settings take the
// sheet's values and true is returned; on Cancel they stay as they were.
// `previewStyle` shows a style chosen on the first page at once.
bool RunOptionsSheet(AppSettings& settings, const std::function<void(int style)>& previewStyle);

} // namespace corvane::app
