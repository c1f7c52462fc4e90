#pragma once

#include <QFont>

// Narrows a font's list of families to the first one this system has, by a name Qt's
// matcher finds at once whatever the locale.
//
// Given several families, Qt looks each up in turn whenever the font is loaded (for
// every size and every control that uses it), and when the first is missing it asks
// fontconfig for a complete fallback list on top, which costs a few milliseconds each
// time. Deciding once, against the list of installed families, keeps that off the
// start-up path. When none of the families is installed the font is left as it is, and
// Qt's own matching takes over.
namespace InstalledFont {

QFont narrowed(QFont font);

} // namespace InstalledFont
