#include "directory/views/DirectorySearchToolbar.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "editorial/EditorialText.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A label that opens its mail link when clicked without selecting text.
class DirectoryEmailLinkLabel final : public QLabel
{
public:
    DirectoryEmailLinkLabel(QUrl link, QWidget *parent)
        : QLabel(parent)
        , m_link(std::move(link))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && !hasSelectedText())
            openDirectoryLink(m_link);
    }

private:
    QUrl m_link;
};

} // namespace

std::optional<QUrl> directoryMailtoURL(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (!trimmed.contains(QLatin1Char('@')))
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c.isSpace())
            return std::nullopt;
    }
    return mailtoUrl(trimmed);
}

bool openDirectoryLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QStringLiteral("https") || scheme == QStringLiteral("http")) && !url.host().isEmpty();
    // Mail links come only from the checked helper, which builds them from the address alone.
    const bool mail = scheme == QStringLiteral("mailto") && mailtoUrl(url.path()) == url;
    if (!web && !mail)
        return false;
    return QDesktopServices::openUrl(url);
}

DirectoryEmailText::DirectoryEmailText(const QString &address, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_link(directoryMailtoURL(address))
{
    setObjectName(QStringLiteral("emailText"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The address as stored, selectable; a usable one is a blue link whose
    // click (when it selects nothing) opens a new message.
    QLabel *text = m_link ? new DirectoryEmailLinkLabel(*m_link, this) : new QLabel(this);
    text->setObjectName(QStringLiteral("address"));
    text->setTextFormat(Qt::PlainText);
    text->setText(address);
    text->setFont(font);
    setThemedLabelColor(text, m_link ? kc::blue() : kc::textPrimary());
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (m_link) {
        text->setToolTip(QStringLiteral("Compose email"));
        text->setCursor(Qt::PointingHandCursor);
    }
    layout->addWidget(text);
    m_content = text;
}

} // namespace orvo
