#include "directory/views/DirectoryRecordSections.h"

#include "design/kit/ActionText.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "directory/views/DirectorySearchToolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

DirectoryRecordSection::DirectoryRecordSection(const QString &title, const QString &source, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordSection"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_title = themedLabel(title.toUpper(), withTracking(monoFont(10, FontWeight::Medium), 0.5), kc::textSecondary(),
                          this, QStringLiteral("sectionTitle"));
    m_source = themedLabel(source, monoFont(9), kc::textSecondary(), this, QStringLiteral("sectionSource"));
    row->addWidget(m_title, 0, Qt::AlignBaseline);
    row->addStretch(1);
    row->addWidget(m_source, 0, Qt::AlignBaseline);
}

DirectoryRecordDisclosure::DirectoryRecordDisclosure(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("recordDisclosure"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_caption = new QPushButton(plainActionText(title.toUpper()), this);
    m_caption->setObjectName(QStringLiteral("disclosureCaption"));
    m_caption->setFont(withTracking(monoFont(10, FontWeight::Medium), 0.5));
    m_caption->setLayoutDirection(Qt::RightToLeft);
    m_caption->setFlat(true);
    m_caption->setCursor(Qt::PointingHandCursor);
    setThemedInk(m_caption, kc::textSecondary());
    connect(m_caption, &QPushButton::clicked, this, [this] {
        m_expanded = !m_expanded;
        apply();
    });
    // Sized to its caption and chevron, at the start of the line.
    column->addWidget(m_caption, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    if (m_content) {
        m_content->setParent(this);
        column->addWidget(m_content);
    }
    apply();
}

void DirectoryRecordDisclosure::apply()
{
    m_caption->setIcon(tintedSymbolIcon(m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                        kc::textSecondary()));
    m_caption->setAccessibleDescription(m_expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    if (m_content)
        m_content->setVisible(m_expanded);
}

DirectoryRecordRow::DirectoryRecordRow(const QString &label, QWidget *value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
{
    setObjectName(QStringLiteral("recordRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_label = themedLabel(label.toUpper(), monoFont(10), kc::textMuted(), this, QStringLiteral("rowLabel"));
    m_label->setFixedWidth(96);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_label, 0, Qt::AlignTop);
    if (m_value) {
        m_value->setParent(this);
        // A text value takes the whole width and right-aligns its own lines,
        // so a long value wraps instead of being cut.
        if (qobject_cast<QLabel *>(m_value))
            row->addWidget(m_value, 1, Qt::AlignTop);
        else
            row->addWidget(m_value, 1, Qt::AlignRight | Qt::AlignTop);
    }
    setMinimumHeight(18);
}

DirectoryRecordRow *DirectoryRecordRow::text(const QString &label, const QString &value, QWidget *parent)
{
    // A plain label wraps only between words: a run too long for the column
    // (a pasted link, a number without spaces) would widen the page past its
    // pane, so such a value breaks wherever it must, and is not selectable.
    static const QRegularExpression longRun(QStringLiteral("\\S{41,}"));
    QLabel *shown = nullptr;
    if (value.contains(longRun)) {
        shown = new WrappingLabel(value, interFont(13), kc::textPrimary(), nullptr, QStringLiteral("rowValue"));
    } else {
        shown = themedLabel(value, interFont(13), kc::textPrimary(), nullptr, QStringLiteral("rowValue"));
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    shown->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return new DirectoryRecordRow(label, shown, parent);
}

std::optional<QUrl> socialProfileURL(const QString &handle, const QString &host)
{
    const QString trimmed = handle.trimmed();
    const QUrl asUrl(trimmed, QUrl::StrictMode);
    const QString scheme = asUrl.scheme().toLower();
    const QString urlHost = asUrl.host().toLower();
    if (asUrl.isValid() && !urlHost.isEmpty() && (scheme == QStringLiteral("https") || scheme == QStringLiteral("http"))
        && (urlHost == host || urlHost == QStringLiteral("www.") + host))
        return asUrl;
    QString bare = trimmed;
    while (bare.startsWith(QLatin1Char('@')))
        bare.remove(0, 1);
    if (bare.isEmpty())
        return std::nullopt;
    for (const QChar c : bare) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('_') && c != QLatin1Char('-'))
            return std::nullopt;
    }
    return QUrl(QStringLiteral("https://") + host + QStringLiteral("/@") + bare);
}

DirectorySocialRow::DirectorySocialRow(const QString &label, const QString &handle, std::optional<QUrl> destination,
                                       QWidget *parent)
    : QWidget(parent)
    , m_destination(std::move(destination))
{
    setObjectName(QStringLiteral("socialRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_destination) {
        auto *link = new QPushButton(handle);
        link->setObjectName(QStringLiteral("profileLink"));
        link->setFont(interFont(13));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        setThemedInk(link, kc::blue());
        const QUrl target = *m_destination;
        connect(link, &QPushButton::clicked, this, [target] { openDirectoryLink(target); });
        m_value = link;
    } else {
        QLabel *text = themedLabel(handle, interFont(13), kc::textPrimary(), nullptr, QStringLiteral("handle"));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_value = text;
    }
    layout->addWidget(new DirectoryRecordRow(label, m_value, this));
}

DirectorySocialRow *DirectorySocialRow::profile(const QString &label, const QString &handle, const QString &host,
                                                QWidget *parent)
{
    return new DirectorySocialRow(label, handle, socialProfileURL(handle, host), parent);
}

} // namespace orvo
