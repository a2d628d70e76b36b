#pragma once

#include "design/controls/DeskSearchToolbar.h"

#include <QUrl>
#include <QWidget>

#include <optional>

namespace orvo {

// The list bar and its filter chips are the desk's, shared through the design library.
using DirectoryFilterChip = DeskFilterChip;
using DirectorySearchToolbar = DeskSearchToolbar;

// The mail link of an address: trimmed, through the console's one checked
// mail-link helper; none when the address is not usable.
std::optional<QUrl> directoryMailtoURL(const QString &address);

// An e-mail address: a blue link that opens a new message when the address
// is usable, plain selectable text otherwise. The text is shown as stored.
class DirectoryEmailText final : public QWidget
{
    Q_OBJECT

public:
    DirectoryEmailText(const QString &address, const QFont &font, QWidget *parent = nullptr);

    const std::optional<QUrl> &link() const noexcept { return m_link; }
    QWidget *content() const { return m_content; }

private:
    std::optional<QUrl> m_link;
    QWidget *m_content = nullptr;
};

// Opens an http or https address with a host, or a mail link, with the
// desktop's handler; anything else is refused and nothing opens.
bool openDirectoryLink(const QUrl &url);

} // namespace orvo
