#pragma once

#include <QString>

namespace orvo {

// The console's application-support folder, "Orvo Tovel" under the user's
// data location (~/.local/share on Linux). It and its sub-folders are private
// to the user: created 0700, and tightened to 0700 when found looser. Both
// getters create what is missing and throw std::runtime_error when they cannot.
class AppPaths
{
public:
    AppPaths();
    // Another root, for tests.
    explicit AppPaths(QString root);

    QString root() const;
    // One level below the root. Throws std::invalid_argument for a name that
    // is not a single plain component (empty, ".", "..", containing "/" or
    // "\", absolute), which could point outside the folder.
    QString subfolder(const QString &name) const;

    static QString defaultRoot();

private:
    QString m_root;
};

} // namespace orvo
