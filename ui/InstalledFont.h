#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Narrows lists of font families, each to the first one this system has, by a name Qt's
// matcher finds at once whatever the locale.
//
// Given several families, Qt looks each up in turn whenever the font is loaded (for
// every size and every control that uses it), and when the first is missing it asks
// fontconfig for a complete fallback list on top, which costs a few milliseconds each
// time. Deciding once, against the list of installed families, keeps that off the
// start-up path.
namespace InstalledFont {

// For each list, the name to ask for, or empty when none of its families is installed
// (Qt's own matching then takes the whole list). A family this system does not list
// counts where a fontconfig rule makes an installed family the first it would try for
// that name (a user's alias of an MS font to one of theirs): the font is that family.
// fontconfig is asked once for every such name of every list, so the lists of all the
// fonts the program uses are best narrowed in one call.
QStringList firstOfEach(const QList<QStringList> &lists);

} // namespace InstalledFont
