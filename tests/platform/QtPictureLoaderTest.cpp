// SPDX-License-Identifier: MIT
#include "platform/QtPictureLoader.h"
#include "common/TestFiles.h"
#include "core/RkError.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Feeds QtPictureLoader real and forged picture files from a temporary folder and checks what it
// loads and which error it raises. loadError turns the thrown RkError into its number, or 0 when
// the load succeeds, so that failures can be compared in a table. sample gives a small valid
// picture, and bmpHeader a file whose header can claim dimensions that its few pixel bytes don't
// back up.
int loadError(const QString &path)
{
    try {
        QtPictureLoader().load(path);
    } catch (const RkError &e) {
        return e.number();
    }
    return 0;
}

QImage sample()
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    return image;
}

// A BMP header claiming width x height at 24 bits, followed by a few bytes of pixels.
QByteArray bmpHeader(int32_t width, int32_t height)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header, and the fields below are
    // written little-endian at their fixed offsets.
    QByteArray b(54, '\0');
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian<uint32_t>(v, b.data() + at); };
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian<uint16_t>(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    // The cast keeps the bit pattern of a negative number, so a height of -2000000000 reaches the
    // file as such.
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, 24);
    return b + QByteArray(16, '\x7F');
}

} // namespace

TEST(QtPictureLoader, LoadsThePanelFormatsByContent)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath("panel.bmp");
    ASSERT_TRUE(sample().save(bmp, "BMP"));
    // Images of different formats don't compare equal, so the loaded one is first brought to the
    // format of the sample.
    EXPECT_EQ(QtPictureLoader().load(bmp).convertToFormat(QImage::Format_RGB32), sample());

    // The name does not decide the format.
    const QString jpeg = dir.filePath("panel.gif");
    ASSERT_TRUE(sample().save(jpeg, "JPEG"));
    // JPEG is lossy, so only the size is compared and not the pixels.
    EXPECT_EQ(QtPictureLoader().load(jpeg).size(), QSize(7, 5));

    const QString gif = dir.filePath("dot.jpg");
    // The length of 43 is given because the data holds zero bytes, at which the constructor would
    // otherwise stop. The literal is split before "D" since a hex escape takes in all hex digits
    // that follow it.
    writeFile(gif, QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                              "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                              "\x00\x02\x02"
                              "D\x01\x00;",
                              43));
    EXPECT_EQ(QtPictureLoader().load(gif).size(), QSize(1, 1));
}

TEST(QtPictureLoader, FailuresMapToErrorCodes)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("text.bmp"), "not a picture\r\n");
    writeFile(dir.filePath("empty.bmp"), {});
    ASSERT_TRUE(sample().save(dir.filePath("other.bmp"), "PNG"));
    // 30 bytes reach past the width, height and bit depth but end inside the info header, which
    // runs to byte 54.
    writeFile(dir.filePath("cut.bmp"), bmpHeader(7, 5).left(30));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));

    struct Case
    {
        QString path;
        int error;
    };
    const Case cases[] = {
        {QString(), RkError::FileNotFound},
        {dir.filePath("missing.bmp"), RkError::FileNotFound},
        {dir.filePath("nowhere/missing.bmp"), RkError::PathNotFound},
        {dir.filePath("folder.bmp"), RkError::PathFileAccess},
        {dir.filePath("text.bmp"), RkError::InvalidPicture},
        {dir.filePath("empty.bmp"), RkError::InvalidPicture},
        {dir.filePath("other.bmp"), RkError::InvalidPicture}, // PNG is not a panel format
        {dir.filePath("cut.bmp"), RkError::InvalidPicture},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadError(c.path), c.error) << c.path.toStdString();
}

TEST(QtPictureLoader, UnreadableFileIsAccessError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.bmp");
    ASSERT_TRUE(sample().save(path, "BMP"));
    // With write permission alone the file exists but can't be opened for reading, which must not
    // be reported as a missing file.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    EXPECT_EQ(loadError(path), RkError::PathFileAccess);
}

TEST(QtPictureLoader, HostileSizesAreRefusedWithoutDecoding)
{
    QTemporaryDir dir;
    // Dimensions beyond any panel, and within the side limit but beyond the allocation limit.
    for (const QSize size : {QSize(100000, 100000), QSize(16000, 16000), QSize(7, -2000000000)}) {
        // The width goes into the name, and since the three widths differ each size gets its own
        // file.
        const QString path = dir.filePath(QStringLiteral("huge%1.bmp").arg(size.width()));
        // At 24 bits, 16000 x 16000 would need 768 MB of pixels, yet the file itself stays at 70
        // bytes.
        writeFile(path, bmpHeader(size.width(), size.height()));
        EXPECT_EQ(loadError(path), RkError::InvalidPicture) << size.width() << "x" << size.height();
    }

    // A file past the size limit is refused before the decoder sees it.
    const QString big = dir.filePath("big.bmp");
    // The picture is valid before it is lengthened, so its size is the reason left for refusing
    // it.
    ASSERT_TRUE(sample().save(big, "BMP"));
    QFile f(big);
    ASSERT_TRUE(f.resize(QtPictureLoader::MaxFileBytes + 1));
    EXPECT_EQ(loadError(big), RkError::InvalidPicture);
}
