// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace Gtfs {

class FeedSource;
struct Stop;

// The readings (ja-Hrkt) of stop names from translations.txt, in either layout: GTFS-JP's
// `trans_id,lang,translation`, where trans_id is the Japanese text itself, and the newer
// `table_name,field_name,language,translation,record_id,record_sub_id,field_value`, which names
// the stop by record_id or its name by field_value.
class Readings
{
public:
    // Nothing when the feed has no translations.txt. Throws ToolError for a broken table.
    static Readings load(const FeedSource &source);

    // The name with its reading in ruby notation (｜本町《ほんまち》) for the announcements:
    // the reading of the whole stop when the feed gives one, else those of the words it
    // gives inside the name (GTFS-JP feeds translate parts: 「番のりば」). `shown` is the name as
    // the display holds it (full-width); the words are matched in that form. Unchanged when
    // the feed gives no reading for it.
    QString spoken(const Stop &stop, const QString &shown, QStringList &warnings) const;

    bool isEmpty() const { return m_byId.isEmpty() && m_byText.isEmpty(); }

private:
    std::optional<QString> usable(const QString &reading, int line, QStringList &warnings) const;
    void unmatched(const QString &reading, int line, QStringList &warnings) const;

    struct Entry
    {
        QString reading;
        int line = 0;
    };
    QHash<QString, Entry> m_byId;      // stop_id
    QHash<QString, Entry> m_byText;    // the name (full-width), whole or a word of it
    QHash<QChar, QStringList> m_words; // keys of m_byText by first character, longest first
    mutable QHash<int, bool> m_warned;
};

} // namespace Gtfs
