#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// A user dictionary in the text form that Mozc's dictionary tool (and Google日本語入力's)
// imports as "Google日本語入力 / Mozc": a line for each word, its reading, the word, the
// part of speech and a comment, with a TAB between them; UTF-8 without a byte order mark,
// each line ended by LF.
//
// Every line is one the importer takes: a word it would refuse, or take only once, is
// left out and counted, so that the user is told how many words the import will bring.
class ImeDictionary
{
public:
    // What the importer allows each of reading, word and comment, in UTF-8 bytes.
    static constexpr qsizetype MaxFieldBytes = 300;
    // Mozc's own part of speech for emoticons.
    static inline const QString PartOfSpeech = QStringLiteral("顔文字");

    // Only the comment line at the top, which tells what the file is. The importer
    // guesses the encoding from the first KiB, where kana and kanji have to outweigh
    // the symbols emoticons are made of; this line sees to that.
    ImeDictionary();

    // Adds a line for the word. Left out (false) when the importer would refuse it or
    // skip it: a reading or word with a TAB or a line break in it, one that is only
    // blanks, one longer than MaxFieldBytes, or a reading and word already added. A
    // comment longer than MaxFieldBytes is cut at the last whole character that fits.
    bool add(const QString &reading, const QString &word, const QString &comment);

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype written() const { return m_written; }
    qsizetype leftOut() const { return m_leftOut; }

private:
    QByteArray m_bytes;
    QSet<QByteArray> m_added; // reading TAB word of every line
    qsizetype m_written = 0;
    qsizetype m_leftOut = 0;
};
