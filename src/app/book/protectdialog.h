// The password dialog: one masked field for the password and one for its
// confirmation, a single OK button; closing it or Esc cancels.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace corvane::app {

class CProtectDialog : public QDialog {
    Q_OBJECT
public:
    explicit CProtectDialog(QWidget* parent = nullptr);

    // Set before running.
    std::string title; // Windows-1251
    bool confirmationEnabled = false;
    std::string initialPassword;
    std::string initialConfirmation;

    // Read after OK.
    std::string password;
    std::string confirmation;

    int exec() override;

    QLineEdit* PasswordField() const { return passwordEdit_; }
    QLineEdit* ConfirmationField() const { return confirmEdit_; }
    QPushButton* OkButton() const { return okButton_; }

private:
    void accept() override;

    QLineEdit* passwordEdit_;
    QLineEdit* confirmEdit_;
    QPushButton* okButton_;
};

// Asks for a book's password (the dialog without confirmation). False when
// the user cancelled. Tests answer through Hooks().password.
bool AskBookPassword(const std::string& title, std::string& entered);

} // namespace corvane::app
