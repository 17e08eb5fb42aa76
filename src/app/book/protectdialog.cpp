/*
 * Builds the password dialog and the book-password prompt. The constructor lays out two masked
 * fields, an icon and a single OK button. exec copies the public settings into the widgets just
 * before running, and accept copies the field texts back. Callers therefore set the fields before
 * exec and read password and confirmation only after an Accepted result.
 */
#include "app/book/protectdialog.h"

#include "app/common/testhooks.h"

#include "app/common/icons.h"
#include "app/common/messages.h"
#include "platform/gui/qtext.h"
#include "base/strings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::app {

CProtectDialog::CProtectDialog(QWidget* parent) : QDialog(parent)
{
    setWindowIcon(Icon("protect"));
    passwordEdit_ = new QLineEdit(this);
    confirmEdit_ = new QLineEdit(this);
    for (QLineEdit* edit : {passwordEdit_, confirmEdit_}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(220);
    }
    // These object names let the fields be looked up with findChild.
    passwordEdit_->setObjectName(QStringLiteral("password"));
    confirmEdit_->setObjectName(QStringLiteral("confirmation"));

    auto* form = new QFormLayout;
    form->addRow(QStr(IDS_PASSWORD_LABEL), passwordEdit_);
    form->addRow(QStr(IDS_CONFIRM_LABEL), confirmEdit_);

    auto* buttons = new QDialogButtonBox(this);
    okButton_ = buttons->addButton(QStr(IDS_BUTTON_OK), QDialogButtonBox::AcceptRole);
    okButton_->setToolTip(QStr(IDS_PASSWORD_OK_TIP));
    okButton_->setDefault(true);
    // Only accepted is connected. Esc and closing go through QDialog's own reject, which leaves
    // password and confirmation unchanged.
    connect(buttons, &QDialogButtonBox::accepted, this, &CProtectDialog::accept);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(Icon("protect").pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    top->addWidget(picture);
    top->addLayout(form);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The settings are applied on every exec, so one dialog can be run again with a new title or
// initial texts. When confirmationEnabled is false, the confirmation field is disabled but still
// shows initialConfirmation.
int CProtectDialog::exec()
{
    setWindowTitle(ToQ(title));
    passwordEdit_->setText(ToQ(initialPassword));
    confirmEdit_->setText(ToQ(initialConfirmation));
    confirmEdit_->setEnabled(confirmationEnabled);
    passwordEdit_->setFocus();
    return QDialog::exec();
}

void CProtectDialog::accept()
{
    password = FromQ(passwordEdit_->text());
    confirmation = FromQ(confirmEdit_->text());
    QDialog::accept();
}

bool AskBookPassword(const std::string& title, std::string& entered)
{
    // A set hook answers instead of the dialog, and its result and whatever it wrote into entered
    // are passed through.
    if (Hooks().password)
        return Hooks().password(title, entered);
    CProtectDialog dialog(DialogParent());
    dialog.title = title;
    dialog.confirmationEnabled = false;
    // On cancel, entered keeps its previous value.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    entered = dialog.password;
    return true;
}

} // namespace corvane::app
