#include "StartNotice.h"

#include "FixedWindowState.h"
#include "MessageBox.h"

#include <QFileInfo>
#include <QMessageBox>

using namespace Qt::StringLiterals;

QString StartNotice::unwritableProgramFolder(const ProgramFolders &paths)
{
    return u"プログラムのフォルダーに書き込めません:\n"_s % paths.unwritableProgramFolder()
        % u"\nそこにある設定とユーザーデータは読むだけにします。"
          u"設定と新しいユーザーデータは次のフォルダーに保存します:\n"_s
        % QFileInfo(paths.settingsPath()).path() % u'\n' % paths.programFolder()
        % u"\nファイルはコピーも移動もしていません。"_s;
}

void StartNotice::show(QWidget *window, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Information, MessageBox::ProgramName, text,
                                QMessageBox::Ok, window);
    box->setObjectName(u"StartNotice"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    FixedWindowState::keep(box);
    box->open();
}
