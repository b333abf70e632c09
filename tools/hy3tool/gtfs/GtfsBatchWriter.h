// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace Gtfs {

// The files of an import of every route, written without a disk sync per file: each is written
// to a temporary file beside its place, the disk is synced once for all, every file is checked
// on the disk, and only then does each take its place by rename. An old file stays whole
// until its new one is on the disk; a run that fails leaves no temporary file behind.
class BatchWriter
{
public:
    explicit BatchWriter(const QString &dir);
    ~BatchWriter();
    BatchWriter(const BatchWriter &) = delete;
    BatchWriter &operator=(const BatchWriter &) = delete;

    // The files of one route, whole or none of them. Throws ToolError naming the file.
    void stage(const QList<QPair<QString, QByteArray>> &files);
    // Every staged file on the disk, then in its place. Throws ToolError naming the file.
    void commit();

private:
    struct Staged
    {
        QString temporary, target;
    };
    QString m_dir;
    std::vector<Staged> m_staged;
};

} // namespace Gtfs
