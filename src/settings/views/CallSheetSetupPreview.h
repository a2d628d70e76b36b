#pragma once

#include "appstate/TenantContext.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QUuid>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;

namespace orvo {

class LORPDFPreview;
class OrvoSecondaryButton;
class PublishingState;

// The sample call sheet rendered with the footer being edited, never
// stored: a render follows each footer that stays unchanged for the
// store's pause, and only the latest render shows.
class CallSheetSetupPreview final : public QWidget
{
    Q_OBJECT

public:
    enum class Shown { nothing, building, pdf, failed };

    CallSheetSetupPreview(PublishingState &state, std::function<TenantContext()> context, QWidget *parent = nullptr);

    // The footer to print; a new one starts a new render while shown.
    void setFooter(const QString &footer);
    Shown shown() const noexcept { return m_shown; }
    LORPDFPreview *pdfView() const noexcept { return m_pdf; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void render();
    void sync();

    QPointer<PublishingState> m_state;
    std::function<TenantContext()> m_context;
    QString m_footer;
    int m_attempt = 0;
    // The key of the render asked for while shown: tenant, footer, attempt.
    QString m_renderedKey;
    bool m_asking = false;
    bool m_askAgain = false;
    Shown m_shown = Shown::nothing;
    std::optional<QUuid> m_checkedRevision;
    bool m_checkedOpens = false;
    QStackedLayout *m_pages = nullptr;
    LORPDFPreview *m_pdf = nullptr;
    QWidget *m_building = nullptr;
    QWidget *m_failed = nullptr;
    QWidget *m_nothing = nullptr;
};

} // namespace orvo
