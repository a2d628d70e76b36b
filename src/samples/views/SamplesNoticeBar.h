#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace orvo {

class SamplesState;

// The desk's notice under the banner: what failed, in the desk's words,
// with the one action that recovers (sign in again, reload, send the same
// request again) or a dismiss button. A confirmed write's notice takes no
// space.
class SamplesNoticeBar : public QWidget
{
    Q_OBJECT

public:
    explicit SamplesNoticeBar(SamplesState &desk, QWidget *parent = nullptr);
    // The action's caption ("[ RELOAD ]"); empty for the dismiss button.
    QString actionCaption() const;

private:
    void sync();

    QPointer<SamplesState> m_desk;
    QLabel *m_title;
    QLabel *m_detail;
    QLabel *m_code;
    QAbstractButton *m_action;
    QAbstractButton *m_dismiss;
};

} // namespace orvo
