#include "app/root/ConsoleIcon.h"

#include <QIcon>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <thread>
#include <utility>

#include <link.h>

namespace orvo::test {
namespace {

// The image-format plugins the process has mapped (the loader's list).
QSet<QString> mappedImagePlugins()
{
    QSet<QString> names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *into) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/"))
                static_cast<QSet<QString> *>(into)->insert(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &names);
    return names;
}

// Every size the resources hold (src/app/root/CMakeLists.txt).
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

TEST(ConsoleIconTest, EverySizeIsReadOnAWorkerWithoutTheImagePlugins)
{
    const QSet<QString> before = mappedImagePlugins();
    QList<QImage> images;
    // Read where the console reads them: off the GUI thread.
    std::thread([&images] { images = consoleIconImages(); }).join();
    // A reader left to find the format loads every plugin (and WebP's, TIFF's,
    // JPEG's libraries) to ask it about PNG first. Where another test of this
    // binary has loaded them already, this line has nothing left to catch.
    EXPECT_EQ(mappedImagePlugins(), before);

    ASSERT_EQ(images.size(), qsizetype(std::size(kSizes)));
    QList<int> widths;
    for (const QImage &image : std::as_const(images)) {
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), image.height());
        widths.append(image.width());
    }
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, QList<int>(std::begin(kSizes), std::end(kSizes)));

    const QIcon icon = consoleIconOf(images);
    for (const int size : kSizes)
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    EXPECT_EQ(consoleIcon().availableSizes().size(), qsizetype(std::size(kSizes)));
}

} // namespace
} // namespace orvo::test
