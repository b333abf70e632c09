// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What one drawing call prints.
struct TicketValues
{
    QString stopName;
    QString date; // "MM-DD-YYYY" or "YYYY/MM/DD"
    QString time; // "hh:mm:ss"
    QString corp; // the company name chosen
    int32_t keito = 0;
    int16_t seiri = 0;
    int16_t stop = 0;
};

// A printed text or bar-code message: literal text with fields in braces, "{seiri:3}".
// "{{" and "}}" stand for the braces themselves.
class TicketTemplate
{
public:
    enum class Field
    {
        Chimei,
        Date,
        Time,
        Keito,
        Seiri,
        Stop,
        Corp
    };

    struct Piece
    {
        QString literal; // used when field is empty
        std::optional<Field> field;
        QString pattern; // date and time fields
        int width = 0;   // number fields: zero-padded to this many digits, 0 = as is
    };

    static constexpr int MaxLength = 200;
    static constexpr int MaxFields = 16;

    // Throws RkError(380) naming the fault.
    static TicketTemplate parse(const QString &source);

    QString expand(const TicketValues &values) const;
    // For bar codes: every number must be 0 or more and fit its width; nullopt otherwise.
    std::optional<QString> expandFixedWidth(const TicketValues &values) const;

    bool uses(Field field) const;
    const std::vector<Piece> &pieces() const { return m_pieces; }

private:
    std::vector<Piece> m_pieces;
};
