#include "ImeDictionary.h"

using namespace Qt::StringLiterals;

namespace {

bool holdsLineBreakOrTab(QStringView text)
{
    return text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r');
}

// Whether the importer takes the text as a reading or a word.
bool isTakenAsField(const QString &text, const QByteArray &utf8)
{
    return !holdsLineBreakOrTab(text) && !text.trimmed().isEmpty()
        && utf8.size() <= ImeDictionary::MaxFieldBytes;
}

// The first MaxFieldBytes bytes, less the start of a character they would cut.
QByteArray cutToFit(QByteArray utf8)
{
    if (utf8.size() <= ImeDictionary::MaxFieldBytes)
        return utf8;
    qsizetype end = ImeDictionary::MaxFieldBytes;
    // A continuation byte (10xxxxxx) at the cut belongs to the character before it.
    while (end > 0 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    utf8.truncate(end);
    return utf8;
}

} // namespace

ImeDictionary::ImeDictionary()
    : m_bytes(u"# かおぴたの顔文字を書き出した辞書です。Mozc（Google日本語入力）の辞書ツールで、"
              u"「管理」の「新規辞書にインポート」から、形式を「Google日本語入力 / Mozc」にして"
              u"取り込んでください。読みはジャンルの名前（わらい、いかりなど）と、"
              u"ユーザーデータの「かお」です。\n"_s.toUtf8())
{
}

bool ImeDictionary::add(const QString &reading, const QString &word, const QString &comment)
{
    const QByteArray readingBytes = reading.toUtf8();
    const QByteArray wordBytes = word.toUtf8();
    if (!isTakenAsField(reading, readingBytes) || !isTakenAsField(word, wordBytes)) {
        ++m_leftOut;
        return false;
    }
    // The importer skips a reading, word and part of speech it has, and the part of
    // speech is the same on every line.
    const QByteArray key = readingBytes + '\t' + wordBytes;
    if (m_added.contains(key)) {
        ++m_leftOut;
        return false;
    }
    m_added.insert(key);
    // A comment is only a note beside the word: a TAB or a line break in it would break
    // the line, so it becomes a space.
    QString note = comment;
    note.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    m_bytes += key + '\t' + PartOfSpeech.toUtf8() + '\t' + cutToFit(note.toUtf8()) + '\n';
    ++m_written;
    return true;
}
