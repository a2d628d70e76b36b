#include "platform/paths/PluginFolder.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// A build run in place loads from "plugins" beside its binary; an installed
// binary from <libdir>/orvo-tovel beside its bindir, and a tree that has
// neither names the installed folder, where its plugins are missing.
TEST(PluginFolder, BesideTheBinaryElseTheInstalledFolder)
{
    const QString installed = QStringLiteral("Orvo Tövel/") + QStringLiteral(ORVO_TEST_INSTALL_PLUGIN_DIR);
    const struct {
        const char *name;
        QStringList folders; // made under the root
        QString expected;
    } cases[] = {
        {"a build run in place", {QStringLiteral("Orvo Tövel/bin/plugins"), installed}, QStringLiteral("Orvo Tövel/bin/plugins")},
        {"an installed tree", {QStringLiteral("Orvo Tövel/bin"), installed}, installed},
        {"an installed tree without its plugins", {QStringLiteral("Orvo Tövel/bin")}, installed},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QDir root(dir.path());
        for (const QString &folder : row.folders)
            ASSERT_TRUE(root.mkpath(folder));
        EXPECT_EQ(consolePluginFolderFor(root.filePath(QStringLiteral("Orvo Tövel/bin"))),
                  root.filePath(row.expected));
    }
}

} // namespace
} // namespace orvo
