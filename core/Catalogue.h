#pragma once

#include <QStringList>

// The built-in emoticons: fifteen fixed genre lists, keyed by the number of the genre
// button that owns them (1..8 and 11..17). Buttons 9 and 10 own none.
namespace Catalogue {

// Entries in display order; empty for a button without a genre.
QStringList genreList(int buttonNumber);
// The genre's caption, as its button shows it ("笑い"), and the caption in hiragana
// ("わらい"), which an input method converts from; empty for a button without a genre.
QString caption(int buttonNumber);
QString reading(int buttonNumber);
// The fifteen button numbers that own a genre, in button order.
QList<int> genreButtons();

} // namespace Catalogue
