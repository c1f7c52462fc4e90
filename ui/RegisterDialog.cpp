#include "RegisterDialog.h"

#include "DialogStyle.h"
#include "MessageBox.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Naming the character and the file's encoding tells the user that another file (a new
// one is UTF-8) can hold it.
QString refusal(const Result &refused)
{
    QString text = u"この顔文字は保存できない文字を含んでいます。"_s;
    if (const std::optional<Result::Unstorable> &unstorable = refused.unstorable()) {
        const QString codePoint =
            QString::number(uint(unstorable->character), 16).toUpper().rightJustified(4, u'0');
        text += u"\n「"_s + QString::fromUcs4(&unstorable->character, 1) + u"」(U+"_s + codePoint
            + u") は "_s + unstorable->encoding + u" のファイルには保存できません。"_s;
    }
    return text;
}

} // namespace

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
    if (registered.code() == Result::Code::Unencodable) {
        MessageBox::inform(this, refusal(registered), u"エラー"_s, QMessageBox::Warning);
        return;
    }
    if (!registered) {
        MessageBox::inform(this, MessageBox::withReason(u"ユーザーデータに登録できませんでした。"_s, registered),
                           u"エラー"_s, QMessageBox::Warning);
        return;
    }
    accept();
}
