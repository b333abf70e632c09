#include "gtfs/GtfsFares.h"

#include "gtfs/GtfsError.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace Gtfs {

namespace {

const QString fareAttributesFile = QStringLiteral("fare_attributes.txt");
const QString fareRulesFile = QStringLiteral("fare_rules.txt");

QString zoneText(const QString &zone)
{
    return zone.isEmpty() ? QStringLiteral("（zone_id なし）") : QStringLiteral("「%1」").arg(zone);
}

int rank(const FareRule &rule)
{
    return (rule.routeId.isEmpty() ? 0 : 4) + (rule.originId.isEmpty() ? 0 : 2) +
           (rule.destinationId.isEmpty() ? 0 : 1);
}

} // namespace

FareResolver::FareResolver(const Feed &feed, const QString &routeId,
                           const std::vector<const Stop *> &tripStops)
    : m_feed(feed), m_routeId(routeId)
{
    if (!feed.fareAttributes)
        fail(RkError::FileNotFound, fareAttributesFile, 0, {},
             QStringLiteral("ファイルがないので運賃が分かりません"));
    if (!feed.fareRules) {
        const bool zoned = std::any_of(tripStops.begin(), tripStops.end(),
                                       [](const Stop *s) { return !s->zone.isEmpty(); });
        // One price and no zones can only mean a flat fare; anything more needs the rules.
        if (feed.fareAttributes->size() == 1 && !zoned) {
            m_flat = price(feed.fareAttributes->front());
            return;
        }
        fail(RkError::FileNotFound, fareRulesFile, 0, {},
             QStringLiteral("ファイルがありません（運賃が %1 種類%2あるので、どの区間がどの運賃か"
                            "決められません）")
                 .arg(feed.fareAttributes->size())
                 .arg(zoned ? QStringLiteral("、ゾーンが") : QString()));
    }
    for (const FareRule &rule : *feed.fareRules) {
        if (!rule.routeId.isEmpty() && rule.routeId != routeId)
            continue;
        if (!rule.containsId.isEmpty())
            fail(RkError::TypeMismatch, fareRulesFile, rule.line, QStringLiteral("contains_id"),
                 QStringLiteral("通過ゾーンによる運賃には対応していません"));
        if (!feed.fareAttribute(rule.fareId))
            fail(RkError::TypeMismatch, fareRulesFile, rule.line, QStringLiteral("fare_id"),
                 QStringLiteral("「%1」は fare_attributes.txt にありません").arg(rule.fareId));
        m_rules.push_back(&rule);
    }
    if (m_rules.empty())
        fail(RkError::TypeMismatch, fareRulesFile, 0, {},
             QStringLiteral("系統「%1」に当てはまる規則がありません").arg(routeId));
}

int16_t FareResolver::fare(const Stop &from, const Stop &to) const
{
    if (m_flat)
        return *m_flat;
    const QPair<QString, QString> key(from.zone, to.zone);
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;

    std::vector<const FareRule *> matches;
    int bestRank = -1;
    for (const FareRule *rule : m_rules) {
        if ((!rule->originId.isEmpty() && rule->originId != from.zone) ||
            (!rule->destinationId.isEmpty() && rule->destinationId != to.zone))
            continue;
        matches.push_back(rule);
        bestRank = std::max(bestRank, rank(*rule));
    }
    const FareRule *best = nullptr;
    for (const FareRule *rule : matches) {
        if (rank(*rule) != bestRank)
            continue;
        if (!best) {
            best = rule;
        } else if (price(*m_feed.fareAttribute(rule->fareId)) !=
                   price(*m_feed.fareAttribute(best->fareId))) {
            fail(RkError::TypeMismatch, fareRulesFile, rule->line, QStringLiteral("fare_id"),
                 QStringLiteral("%1 行目と同じ条件で運賃が違います（ゾーン%2から%3）")
                     .arg(best->line)
                     .arg(zoneText(from.zone), zoneText(to.zone)));
        }
    }
    if (!best)
        fail(RkError::TypeMismatch, QStringLiteral("stops.txt"), to.line, QStringLiteral("zone_id"),
             QStringLiteral("「%1」（stops.txt %2 行目、ゾーン%3）から「%4」（ゾーン%5）までの"
                            "運賃が fare_rules.txt にありません（系統「%6」）")
                 .arg(from.name)
                 .arg(from.line)
                 .arg(zoneText(from.zone), to.name, zoneText(to.zone), m_routeId));
    const int16_t yen = price(*m_feed.fareAttribute(best->fareId));
    m_cache.insert(key, yen);
    return yen;
}

int16_t FareResolver::price(const FareAttribute &fare) const
{
    static const QRegularExpression wholeYen(QStringLiteral("^([0-9]+)(\\.0*)?$"));
    const QString text = fare.price.trimmed();
    const QRegularExpressionMatch m = wholeYen.match(text);
    if (!m.hasMatch())
        fail(RkError::TypeMismatch, fareAttributesFile, fare.line, QStringLiteral("price"),
             QStringLiteral("「%1」は円単位の0以上の整数ではありません").arg(fare.price));
    if (fare.currency.trimmed() != u"JPY")
        fail(RkError::TypeMismatch, fareAttributesFile, fare.line, QStringLiteral("currency_type"),
             QStringLiteral("「%1」は円（JPY）ではありません").arg(fare.currency));
    bool ok = false;
    const qlonglong yen = m.captured(1).toLongLong(&ok);
    if (!ok || yen > std::numeric_limits<int16_t>::max())
        fail(RkError::Overflow, fareAttributesFile, fare.line, QStringLiteral("price"),
             QStringLiteral("%1 円は運賃データに入りません（32767 円まで）").arg(m.captured(1)));
    // The display doubles every fare at late night in 16 bits.
    if (yen > std::numeric_limits<int16_t>::max() / 2 && !m_warned.contains(fare.id)) {
        m_warned.insert(fare.id);
        m_warnings
            << place(fareAttributesFile, fare.line, QStringLiteral("price")) +
                   QStringLiteral(": %1 円は深夜料金（2倍）にすると16ビットを超えます").arg(yen);
    }
    return int16_t(yen);
}

} // namespace Gtfs
