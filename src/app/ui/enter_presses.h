// Enter and Return press the control that has the keyboard's focus, as Space does: the habit of
// a desktop, which Qt Quick's buttons leave to Space alone. Put in a control of the style
// (`EnterPresses { control: control }`), it turns an Enter that the control gets while its focus
// came from the keyboard into a press and release of Space, so the control does exactly what
// Space does (a tab is selected, a button clicked) and nothing around it sees the Enter. After a
// click the focus is not the keyboard's, and Enter goes on to the sheet or page as before.
#pragma once

#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QQuickItem>

class EnterPresses : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *control READ control WRITE setControl NOTIFY controlChanged)
public:
    explicit EnterPresses(QObject *parent = nullptr);

    QQuickItem *control() const { return m_control; }
    void setControl(QQuickItem *control);

Q_SIGNALS:
    void controlChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_control;
};
