#include "samples/views/areas/SamplesUpdateStatus.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/SamplesState.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orvo {

SamplesUpdateStatus::SamplesUpdateStatus(SamplesState &desk, QWidget *parent)
    : QWidget(parent)
    , m_desk(&desk)
{
    setObjectName(QStringLiteral("samplesUpdateStatus"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *clock = new QLabel(this);
    clock->setPixmap(tintedSymbolIcon(QStringLiteral("clock"), palette::entry(palette::Name::textMuted)).pixmap(10, 10));
    row->addWidget(clock);
    row->addWidget(themedLabel(QStringLiteral("Updates delayed"), monoFont(9), palette::entry(palette::Name::textMuted),
                               this));
    auto *reconnect = new OrvoSecondaryButton({}, this);
    reconnect->setObjectName(QStringLiteral("samplesReconnect"));
    reconnect->setIcon(tintedSymbolIcon(QStringLiteral("arrow.clockwise"), palette::entry(palette::Name::textPrimary)));
    reconnect->setToolTip(QStringLiteral("Reconnect and check for missed changes"));
    reconnect->setAccessibleName(QStringLiteral("Reconnect Samples updates"));
    m_reconnect = reconnect;
    row->addWidget(m_reconnect);
    connect(m_reconnect, &QAbstractButton::clicked, this, [this] {
        if (m_desk)
            m_desk->reconnectLive();
    });
    connect(&desk, &SamplesState::changed, this, &SamplesUpdateStatus::sync);
    sync();
}

void SamplesUpdateStatus::sync()
{
    if (!m_desk || !m_desk->liveRecoveryNeeded()) {
        hide();
        return;
    }
    m_reconnect->setEnabled(!m_desk->busy() && !m_desk->hasUnsavedWork() && m_desk->session().isReady());
    show();
}

} // namespace orvo
