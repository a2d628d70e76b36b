/*
 * Builds the waiting screen once, in its constructor: wordmark, optional message and spinner go
 * into one centred column from LaunchScreen. The message is fixed at construction, so a different
 * status line takes a new view.
 */
#include "app/launch/LaunchView.h"

#include "app/launch/ProgressSpinner.h"
#include "app/launch/ScreenLabel.h"
#include "design/brand/IridescentWordmark.h"
#include "design/theme/Fonts.h"

#include <QBoxLayout>

namespace orvo {

namespace {

constexpr int kItemSpacing = 24;
constexpr int kSpinnerExtraSpace = 8;

} // namespace

LaunchView::LaunchView(std::optional<QString> message, QWidget *parent)
    : LaunchScreen(parent)
    , m_message(std::move(message))
{
    setObjectName(QStringLiteral("launch"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *column = addCentredColumn(outer, 0, kItemSpacing);

    m_wordmark = new IridescentWordmark(QStringLiteral("Orvo"), 28, true);
    m_wordmark->setUsesToolbarPadding(true);
    column->addWidget(m_wordmark, 0, Qt::AlignHCenter);
    // Without a message no label is created, so no empty line or extra gap is left between
    // wordmark and spinner.
    if (m_message) {
        auto *label = new ScreenLabel(*m_message, monoFont(11), ScreenLabel::secondaryStyle());
        label->setObjectName(QStringLiteral("message"));
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label, 0, Qt::AlignHCenter);
        m_messageLabel = label;
    }
    // This comes on top of the column's own spacing: 24 + 8 = 32 above the spinner.
    column->addSpacing(kSpinnerExtraSpace);
    m_spinner = new ProgressSpinner;
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
}

LaunchView::~LaunchView() = default;

QString LaunchView::authenticatingMessage()
{
    return QStringLiteral("// AUTHENTICATING...");
}

} // namespace orvo
