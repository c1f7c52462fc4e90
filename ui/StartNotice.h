#pragma once

#include "ProgramFolders.h"

#include <QString>

class QWidget;

// What the program tells its user at start about where the files are.
namespace StartNotice {

// A one-folder install that holds the user's files but can no longer be written: the
// program reads them there and writes to the user's own folders instead.
QString unwritableProgramFolder(const ProgramFolders &paths);
// Shows the text over the window without a loop of its own, so the program goes on
// serving signals and new starts while the box is open.
void show(QWidget *window, const QString &text);

} // namespace StartNotice
