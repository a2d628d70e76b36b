#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace orvo {

class SamplesState;
class SamplesStatus;

// The Samples module's content: the read-only banner, the notice bar, and
// the current area's view, or a status while the desk signs in or failed to.
// It owns no data; the one thing it starts is the deferred live refresh once
// the desk is idle again.
class SamplesFrame : public QWidget
{
    Q_OBJECT

public:
    explicit SamplesFrame(SamplesState &desk, QWidget *parent = nullptr);

    // The banner's text; empty when there is none.
    QString bannerText() const;
    // The shown area view, or null while a status fills the content.
    QWidget *areaView() const;
    SamplesStatus *status() const { return m_status; }

private:
    void sync();

    QPointer<SamplesState> m_desk;
    QLabel *m_banner;
    QStackedLayout *m_content;
    SamplesStatus *m_status;
    QWidget *m_areas[3];
    bool m_holding = false;
};

// The module's view: the frame on the desk, or "Samples is not connected"
// for a window without one.
QWidget *makeSamplesModuleView(SamplesState *desk, QWidget *parent);

} // namespace orvo
