#include "Form2.h"

#include "DialogStyle.h"
#include "Form1.h"
#include "MessageBox.h"
#include "Twips.h"
#include "UserDataFile.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

Form2::Form2(Form1 &main) : m_main(main)
{
    setObjectName(u"Form2"_s);
    DialogStyle::setUp(this, u"かおぴた - 新規登録"_s, 3360, 1545);

    Label1 = new QLabel(u"ユーザー登録に登録したい顔文字を入力してください。"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(Twips::rect(120, 120, 2895, 345));
    Label1->setWordWrap(true);
    DialogStyle::makeBlueLabel(Label1);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setGeometry(Twips::rect(240, 600, 3015, 270));

    Command1 = new QPushButton(u"登録"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setGeometry(Twips::rect(600, 1080, 1215, 375));
    Command1->setDefault(true);
    DialogStyle::makeLavender(Command1);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

    Command2 = new QPushButton(u"キャンセル"_s, this);
    Command2->setObjectName(u"Command2"_s);
    Command2->setGeometry(Twips::rect(1920, 1080, 1215, 375));
    Command2->setAutoDefault(false);
    DialogStyle::makeLavender(Command2);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);

    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    Text1->setFocus();
}

void Form2::Command1_Click()
{
    const QString text = Text1->text();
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
                                                  appended.reason()),
                           u"エラー"_s, QMessageBox::Warning);
        return;
    }
    if (m_main.userDataShown())
        m_main.appendToList(text);
    m_main.setUserDataEntriesEditable();
    accept();
}

void Form2::Command2_Click()
{
    reject();
}

void Form2::keyPressEvent(QKeyEvent *event)
{
    // No button answers Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
