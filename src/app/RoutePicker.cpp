// SPDX-License-Identifier: MIT
#include "app/RoutePicker.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

// Lets the user pick one route from a scanned folder, with recently used routes on top. The model
// orders the entries once at construction, and a filter proxy stands between it and the table, so
// rows seen in the view are proxy rows and must be mapped back before an entry is read. Typing in
// the filter reselects the first usable row; the button, Enter and row activation all go through
// choose(), which refuses entries with a problem and records the route before the dialog is
// accepted.
RouteListModel::RouteListModel(std::vector<RouteCatalog::Entry> entries, const QStringList &recent,
                               QObject *parent)
    : QAbstractTableModel(parent), m_entries(std::move(entries))
{
    // The recent ones to the top in the order they were used; the rest keep the folder's order.
    auto next = m_entries.begin();
    for (const QString &route : recent) {
        // The search starts at next, behind the rows already placed, so a route named twice in the
        // list does not match its own row again. Routes that are gone from the folder or whose
        // file has a problem are skipped.
        const auto it = std::find_if(next, m_entries.end(), [&](const RouteCatalog::Entry &e) {
            return e.route == route && e.ok();
        });
        if (it == m_entries.end())
            continue;
        // Rotating moves one entry up and shifts those between down by one, which keeps their
        // order; a swap would not. With A B C D and recent C, A: C moves up to give C A B D, then
        // A is already in place, and m_recentRows ends at 2.
        std::rotate(next, it, it + 1);
        ++next;
    }
    m_recentRows = int(next - m_entries.begin());
}

int RouteListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int RouteListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RouteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RouteCatalog::Entry &e = m_entries[size_t(index.row())];
    if (role == Qt::TextAlignmentRole &&
        (index.column() == StopsColumn || index.column() == TicketsColumn ||
         index.column() == RouteColumn))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case RouteColumn:
        // An entry without a route is still identifiable by its file name.
        return e.route.isEmpty() ? e.fileName : e.route;
    case FirstColumn:
        return e.firstStop;
    case LastColumn:
        return e.lastStop;
    case StopsColumn:
        // A count of zero or less leaves the cell blank instead of showing a number.
        return e.stops > 0 ? QVariant(e.stops) : QVariant();
    case TicketsColumn:
        return e.tickets > 0 ? QVariant(e.tickets) : QVariant();
    case NoteColumn:
        // The problem text takes precedence over the recent mark.
        if (!e.ok())
            return e.problem;
        return isRecent(index.row()) ? QStringLiteral("最近") : QString();
    default:
        return {};
    }
}

QVariant RouteListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char16_t *const titles[ColumnCount] = {u"系統",     u"始発",   u"終点",
                                                        u"停留所数", u"整理券", u"備考"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(titles[section]) : QVariant();
}

Qt::ItemFlags RouteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A broken file shows why, greyed, and cannot be chosen.
    return m_entries[size_t(index.row())].ok() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                               : Qt::NoItemFlags;
}

RoutePickerDialog::RoutePickerDialog(const QString &folder, const QStringList &recent,
                                     QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系統の一覧"));
    // The folder is scanned here, once per dialog. The model and the proxy have the dialog as
    // parent and are deleted with it.
    m_model = new RouteListModel(RouteCatalog::scan(folder), recent, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Column -1 matches the filter against every column, so text in the note column counts too. No
    // sorting is switched on, so the proxy keeps the recent rows first.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    auto *layout = new QVBoxLayout(this);
    auto *where = new QLabel(
        folder.isEmpty() ? QStringLiteral("運賃データのフォルダーが設定されていません")
                         : QStringLiteral("フォルダー：%1").arg(QDir::toNativeSeparators(folder)),
        this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(QStringLiteral("系統番号や停留所名で絞り込み"));
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);

    m_table = new QTableView(this);
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    // Widths are set after setModel(), since the header has no sections to size before that.
    m_table->setColumnWidth(RouteListModel::RouteColumn, 60);
    m_table->setColumnWidth(RouteListModel::FirstColumn, 160);
    m_table->setColumnWidth(RouteListModel::LastColumn, 160);
    m_table->setColumnWidth(RouteListModel::StopsColumn, 64);
    m_table->setColumnWidth(RouteListModel::TicketsColumn, 56);
    layout->addWidget(m_table);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("この系統にする"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    resize(640, 420);

    // Rows of broken files lack the selectable flag and are passed over. When no usable row is
    // left the selection is cleared, so confirming then does nothing.
    const auto selectFirst = [this] {
        for (int r = 0; r < m_proxy->rowCount(); ++r) {
            if (m_proxy->index(r, 0).flags() & Qt::ItemIsSelectable) {
                m_table->selectRow(r);
                return;
            }
        }
        m_table->clearSelection();
    };
    connect(m_filter, &QLineEdit::textChanged, this, [this, selectFirst](const QString &text) {
        m_proxy->setFilterFixedString(text.trimmed());
        selectFirst();
    });
    // A double-click or Enter on a row takes it.
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (choose(index.row()))
            accept();
    });
    // The button leads to chooseCurrent() and not straight to accept(), so the dialog stays open
    // when no row is selected.
    connect(buttons, &QDialogButtonBox::accepted, this, &RoutePickerDialog::chooseCurrent);
    connect(m_filter, &QLineEdit::returnPressed, this, &RoutePickerDialog::chooseCurrent);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    selectFirst();
    m_filter->setFocus();
}

// Takes a row as the table shows it. With a filter active, row 0 may be row 7 of the model, hence
// the mapping before the entry is read. On false, m_chosen keeps its former value and the caller
// must not accept.
bool RoutePickerDialog::choose(int filteredRow)
{
    const QModelIndex index = m_proxy->index(filteredRow, 0);
    if (!index.isValid())
        return false;
    const RouteCatalog::Entry &e = m_model->entry(m_proxy->mapToSource(index).row());
    if (!e.ok())
        return false;
    m_chosen = e.route;
    return true;
}

void RoutePickerDialog::chooseCurrent()
{
    // Single selection gives at most one row here, already in the proxy's numbering that choose()
    // expects.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (!rows.isEmpty() && choose(rows.first().row()))
        accept();
}
