// SPDX-License-Identifier: MIT
#include "gtfs/GtfsReadings.h"

#include "CsvReader.h"
#include "Diagnostic.h"
#include "core/RubyText.h"
#include "core/ShiftJis.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRouteBuilder.h"
#include "gtfs/GtfsSource.h"

#include <algorithm>

namespace Gtfs {

namespace {

// Loads Japanese kana readings from translations.txt and weaves them into stop names as ruby
// notation for the announcements. Loading fills one table by stop id and one by full-width text,
// then indexes the longer texts by first character. A lookup tries the stop's id, then its whole
// name, then words inside the name. Each reading found must pass a character check and then be
// aligned with its text; a failure at either step leaves that text plain and adds one warning per
// table row.
const QString translationsFile = QStringLiteral("translations.txt");
const QString readingLanguage = QStringLiteral("ja-Hrkt");

// Covers the hiragana and katakana blocks at full width. Half-width kana fall outside, which is
// why table keys pass through toFullWidth before they are tested.
bool isKana(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x309F) || (u >= 0x30A0 && u <= 0x30FF) || u == 0x30FC;
}

// A word made of kana alone is read as written: no reading to add.
bool needsReading(const QString &word)
{
    // An empty word gives false, which rubyFor relies on for the empty part before a leading mark
    // or after a closing one.
    return std::any_of(word.begin(), word.end(), [](QChar c) { return !isKana(c); });
}

QString ruby(const QString &word, const QString &reading)
{
    return QStringLiteral("｜") + word + QStringLiteral("《") + reading + QStringLiteral("》");
}

// A reading that carries the name's own marks, 「あたごじゅうたくまえ（やまだしょうかいまえ）」 for
// 愛宕住宅前（山田商会前）, is cut where both have the same marks, each part marked apart, since a
// reading must be kana alone. Nothing when the marks do not match up.
std::optional<QString> rubyFor(const QString &word, const QString &given)
{
    // Brings the marks in the reading to the same width as those in the word, otherwise a
    // half-width bracket would never be found there.
    const QString reading = toFullWidth(given);
    QString out;
    qsizetype w = 0, r = 0;
    while (true) {
        qsizetype mark = r;
        while (mark < reading.size() && RubyText::isKana(QStringView(reading).mid(mark, 1)))
            ++mark;
        // The search starts at w, so marks must appear in the word in the same order as in the
        // reading. Once the reading has no more marks, the part runs to the end of the word. In
        // the example above, （ is found at 5 and ） at 11, giving the parts 0 to 4 and 6 to 10 and
        // an empty last one.
        const qsizetype at = mark < reading.size() ? word.indexOf(reading[mark], w) : word.size();
        if (at < 0)
            return std::nullopt;
        const QString part = word.mid(w, at - w);
        const QString sound = reading.mid(r, mark - r);
        // A kana part is copied and its sound ignored; any other part must have a sound, or the
        // whole reading is given up.
        if (!needsReading(part))
            out += part;
        else if (!sound.isEmpty())
            out += ruby(part, sound);
        else
            return std::nullopt;
        if (mark >= reading.size())
            break;
        out += reading[mark];
        w = at + 1;
        r = mark + 1;
    }
    // Final guard: the notation must parse without problems and, with the readings stripped, give
    // back exactly the word, so a reading can't alter the name itself.
    if (!RubyText::parse(out).problems.empty() || RubyText::plain(out) != word)
        return std::nullopt;
    return out;
}

} // namespace

Readings Readings::load(const FeedSource &source)
{
    Readings r;
    if (!source.has(translationsFile))
        return r;
    // Published tables of readings carry stray CRs inside their texts: dropped, not refused,
    // since one of them would cost every reading of the feed.
    QByteArray bytes = source.read(translationsFile);
    // Compacts in place: kept never passes i, so no unread byte is overwritten. A CR directly
    // before LF stays, so "a\rb\r\n" becomes "ab\r\n" and CRLF line ends survive.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' || (i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            bytes[kept++] = bytes[i];
    }
    bytes.truncate(kept);
    CsvReader t(translationsFile, bytes, CsvOptions::feedTable());
    const int transId = t.column(QStringLiteral("trans_id"));
    // The trans_id column decides the layout, and wins if table_name is present too.
    if (transId >= 0) {
        const int lang = t.requireColumn(QStringLiteral("lang"));
        const int translation = t.requireColumn(QStringLiteral("translation"));
        while (t.next()) {
            if (t.value(lang).trimmed() != readingLanguage)
                continue;
            const QString text = toFullWidth(t.value(transId).trimmed());
            // The first row for a text wins; later duplicates are ignored without a warning.
            if (!text.isEmpty() && !r.m_byText.contains(text))
                r.m_byText.insert(text, {t.value(translation).trimmed(), t.line()});
        }
    } else if (t.column(QStringLiteral("table_name")) >= 0) {
        const int table = t.requireColumn(QStringLiteral("table_name"));
        const int field = t.requireColumn(QStringLiteral("field_name"));
        const int language = t.requireColumn(QStringLiteral("language"));
        const int translation = t.requireColumn(QStringLiteral("translation"));
        const int recordId = t.column(QStringLiteral("record_id"));
        const int fieldValue = t.column(QStringLiteral("field_value"));
        while (t.next()) {
            if (t.value(table).trimmed() != u"stops" || t.value(field).trimmed() != u"stop_name" ||
                t.value(language).trimmed() != readingLanguage)
                continue;
            const Entry entry{t.value(translation).trimmed(), t.line()};
            const QString id = t.value(recordId).trimmed();
            const QString value = toFullWidth(t.value(fieldValue).trimmed());
            // A row with a record_id counts for that stop alone. Its field_value is not used, even
            // when the id is a duplicate, so it can't spread to other stops of the same name.
            if (!id.isEmpty() && !r.m_byId.contains(id))
                r.m_byId.insert(id, entry);
            else if (id.isEmpty() && !value.isEmpty() && !r.m_byText.contains(value))
                r.m_byText.insert(value, entry);
        }
    } else {
        fail(translationsFile, 1, {},
             QStringLiteral("trans_id の列も table_name の列もないので、読み方が分かりません"));
    }
    for (auto it = r.m_byText.constBegin(); it != r.m_byText.constEnd(); ++it) {
        // One-character texts would match inside too many names, so they serve only as whole names
        // through m_byText.
        if (it.key().size() >= 2 && needsReading(it.key()))
            r.m_words[it.key().front()] << it.key();
    }
    // spoken takes the first word that fits, so longer ones must come first. Equal lengths are
    // ordered by text, which keeps the result independent of the hash's iteration order.
    for (QStringList &words : r.m_words)
        std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
    return r;
}

std::optional<QString> Readings::usable(const QString &reading, int line,
                                        QStringList &warnings) const
{
    // The notation's own marks, the tape's field separator or a character the file cannot
    // hold would break the announcement: such a reading is left out, and said so once.
    static const QString marks = QStringLiteral("｜|《》,\"");
    const bool bad = reading.isEmpty() || !ShiftJis::canEncode(reading) ||
                     std::any_of(reading.begin(), reading.end(),
                                 [](QChar c) { return c.unicode() < 0x20 || marks.contains(c); });
    if (!bad)
        return reading;
    // m_warned is shared with unmatched and lasts as long as this object, so a row is reported
    // once in total, even if a later call passes another warnings list.
    if (!m_warned.contains(line)) {
        m_warned.insert(line, true);
        warnings << place(translationsFile, line, QStringLiteral("translation")) +
                        QStringLiteral(": 読み「%1」は放送データに書けないので使いません")
                            .arg(shown(reading));
    }
    return std::nullopt;
}

// For a reading that passed usable but that rubyFor could not align with its text.
void Readings::unmatched(const QString &reading, int line, QStringList &warnings) const
{
    if (m_warned.contains(line))
        return;
    m_warned.insert(line, true);
    warnings << place(translationsFile, line, QStringLiteral("translation")) +
                    QStringLiteral(
                        ": 読み「%1」はかなだけでなく、名前と記号も合わないので使いません")
                        .arg(shown(reading));
}

QString Readings::spoken(const Stop &stop, const QString &shownName, QStringList &warnings) const
{
    static const QString marks = QStringLiteral("｜《》");
    // A name that already holds ruby marks is returned untouched, since adding more would nest the
    // notation.
    if (std::any_of(shownName.begin(), shownName.end(), [](QChar c) { return marks.contains(c); }))
        return shownName;
    const auto whole = m_byId.constFind(stop.id);
    const Entry *entry = whole != m_byId.constEnd() ? &*whole : nullptr;
    if (!entry) {
        const auto byName = m_byText.constFind(shownName);
        entry = byName != m_byText.constEnd() ? &*byName : nullptr;
    }
    // An entry for the whole stop settles the matter: if its reading is rejected, the plain name
    // is returned and the words inside it are not tried.
    if (entry) {
        if (!needsReading(shownName))
            return shownName;
        const std::optional<QString> reading = usable(entry->reading, entry->line, warnings);
        const std::optional<QString> marked = reading ? rubyFor(shownName, *reading) : std::nullopt;
        if (reading && !marked)
            unmatched(*reading, entry->line, warnings);
        return marked.value_or(shownName);
    }
    // Words of the name, longest first at each place.
    QString out;
    qsizetype i = 0;
    while (i < shownName.size()) {
        static const QStringList none;
        const auto starting = m_words.constFind(shownName[i]);
        const QStringList &words = starting == m_words.constEnd() ? none : *starting;
        // With 番のりば in the table, １番のりば first copies １, which starts no word, then matches at
        // index 1 and gives １｜番のりば《ばんのりば》.
        const auto word = std::find_if(words.begin(), words.end(), [&](const QString &w) {
            return QStringView(shownName).mid(i).startsWith(w);
        });
        if (word == words.end()) {
            out += shownName[i++];
            continue;
        }
        // The lookup can't miss, because m_words holds only keys of m_byText.
        const Entry &e = *m_byText.constFind(*word);
        const std::optional<QString> reading = usable(e.reading, e.line, warnings);
        const std::optional<QString> marked = reading ? rubyFor(*word, *reading) : std::nullopt;
        if (reading && !marked)
            unmatched(*reading, e.line, warnings);
        out += marked.value_or(*word);
        // Skips the whole word even when its reading was rejected, so shorter words inside it are
        // not tried and matches never overlap.
        i += word->size();
    }
    return out;
}

} // namespace Gtfs
