// SPDX-License-Identifier: MIT
#pragma once

#include "core/RouteCatalog.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <vector>

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

// The routes of the fare folder as rows of a table: the recent ones first, in the order they
// were used, then the rest in number order. A broken file is a row that cannot be chosen.
class RouteListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        RouteColumn,
        FirstColumn,
        LastColumn,
        StopsColumn,
        TicketsColumn,
        NoteColumn,
        ColumnCount
    };

    RouteListModel(std::vector<RouteCatalog::Entry> entries, const QStringList &recent,
                   QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const RouteCatalog::Entry &entry(int row) const { return m_entries[size_t(row)]; }
    bool isRecent(int row) const { return row < m_recentRows; }

private:
    std::vector<RouteCatalog::Entry> m_entries;
    int m_recentRows = 0;
};

// "系統の一覧": pick a route by its number, stops or first and last stop; typing filters.
class RoutePickerDialog : public QDialog
{
    Q_OBJECT
public:
    RoutePickerDialog(const QString &folder, const QStringList &recent, QWidget *parent);

    // The route chosen when the dialog was accepted.
    QString chosenRoute() const { return m_chosen; }

    RouteListModel &model() { return *m_model; }
    QSortFilterProxyModel &filtered() { return *m_proxy; }
    QLineEdit *filterEdit() const { return m_filter; }
    QTableView *table() const { return m_table; }

    // Takes the route of a row of the filtered list; false for a broken one.
    bool choose(int filteredRow);

private:
    void chooseCurrent();

    RouteListModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QLineEdit *m_filter = nullptr;
    QTableView *m_table = nullptr;
    QString m_chosen;
};
