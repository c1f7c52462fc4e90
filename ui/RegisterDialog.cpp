#include "RegisterDialog.h"

#include "DialogStyle.h"
#include "MessageBox.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

RegisterDialog::RegisterDialog(Register registerText, QWidget *parent)
    : FixedDialog({.objectName = u"Form2"_s,
                   .caption = u"かおぴた - 新規登録"_s,
                   .clientTwips = {3360, 1545},
                   .prompt = u"ユーザー登録に登録したい顔文字を入力してください。"_s,
                   .promptTwips = {120, 120, 2895, 345},
                   .textTwips = {240, 600, 3015, 270},
                   .textName = u"登録する顔文字"_s,
                   .acceptCaption = u"登録"_s,
                   .acceptTwips = {600, 1080, 1215, 375},
                   .cancelTwips = {1920, 1080, 1215, 375}},
                  parent)
    , m_register(std::move(registerText))
{
    // Enter in the text box registers.
    acceptButton()->setDefault(true);
    DialogStyle::makeLavender(acceptButton());
    DialogStyle::makeLavender(cancelButton());
}

void RegisterDialog::acceptClicked()
{
    const QString text = textBox()->text();
    if (text.isEmpty()) {
        MessageBox::inform(this, u"登録する顔文字が入力されていません。"_s, u"エラー"_s,
                           QMessageBox::Warning);
        return;
    }
    const Result registered = m_register(text);
    if (registered.code() == Result::Code::Unencodable
        || registered.code() == Result::Code::NotOneLine) {
        MessageBox::inform(this,
                           MessageBox::withReason(u"この顔文字は保存できない文字を含んでいます。"_s,
                                                  registered),
                           u"エラー"_s, QMessageBox::Warning);
        return;
    }
    if (!registered) {
        MessageBox::inform(
            this, MessageBox::withReason(u"ユーザーデータに登録できませんでした。"_s, registered),
            u"エラー"_s, QMessageBox::Warning);
        return;
    }
    accept();
}
