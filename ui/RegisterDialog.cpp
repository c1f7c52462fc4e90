#include "RegisterDialog.h"

#include "DialogStyle.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "Twips.h"
#include "UserDataFile.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

RegisterDialog::RegisterDialog(MainWindow &main) : m_main(main)
{
    setObjectName(u"Form2"_s);
    DialogStyle::setUp(this, u"かおぴた - 新規登録"_s, 3360, 1545);

    m_prompt = new QLabel(u"ユーザー登録に登録したい顔文字を入力してください。"_s, this);
    m_prompt->setObjectName(u"Label1"_s);
    m_prompt->setGeometry(Twips::rect(120, 120, 2895, 345));
    m_prompt->setWordWrap(true);
    DialogStyle::makeBlueLabel(m_prompt);

    m_text = new QLineEdit(this);
    m_text->setObjectName(u"Text1"_s);
    m_text->setGeometry(Twips::rect(240, 600, 3015, 270));

    m_registerButton = new QPushButton(u"登録"_s, this);
    m_registerButton->setObjectName(u"Command1"_s);
    m_registerButton->setGeometry(Twips::rect(600, 1080, 1215, 375));
    m_registerButton->setDefault(true);
    DialogStyle::makeLavender(m_registerButton);
    connect(m_registerButton, &QPushButton::clicked, this, &RegisterDialog::registerClicked);

    m_cancelButton = new QPushButton(u"キャンセル"_s, this);
    m_cancelButton->setObjectName(u"Command2"_s);
    m_cancelButton->setGeometry(Twips::rect(1920, 1080, 1215, 375));
    m_cancelButton->setAutoDefault(false);
    DialogStyle::makeLavender(m_cancelButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &RegisterDialog::cancelClicked);

    setTabOrder(m_text, m_registerButton);
    setTabOrder(m_registerButton, m_cancelButton);
    m_text->setFocus();
}

void RegisterDialog::registerClicked()
{
    const QString text = m_text->text();
    if (text.isEmpty()) {
        MessageBox::inform(this, u"登録する顔文字が入力されていません。"_s, u"エラー"_s,
                           QMessageBox::Warning);
        return;
    }
    if (!UserDataFile::canStore(text)) {
        MessageBox::inform(this, u"この顔文字は保存できない文字を含んでいます。"_s, u"エラー"_s,
                           QMessageBox::Warning);
        return;
    }
    // The file first: the list shows an entry only once it is stored.
    const Result appended = UserDataFile::append(m_main.paths().userDataPath(), text);
    if (!appended) {
        MessageBox::inform(this,
                           MessageBox::withReason(u"ユーザーデータに登録できませんでした。"_s,
                                                  appended),
                           u"エラー"_s, QMessageBox::Warning);
        return;
    }
    if (m_main.userDataShown())
        m_main.appendToList(text);
    m_main.setUserDataEntriesEditable();
    accept();
}

void RegisterDialog::cancelClicked()
{
    reject();
}

void RegisterDialog::keyPressEvent(QKeyEvent *event)
{
    // No button answers Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
