// A recording message presenter whose boxes keep the message loop running while they are up, as
// real ones do: timer ticks, clicks and bus calls come through meanwhile (whileUp runs them).
#pragma once

#include "platform/ui/messagepresenter.h"

#include <QStringList>
#include <functional>

namespace qv::test {

class LoopingPresenter : public platform::RecordingPresenter
{
public:
    int show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        const int answer = RecordingPresenter::show(text, title, icon, buttons);
        if (whileUp)
            whileUp();
        return answer;
    }
    // The texts of the boxes shown so far, in order.
    QStringList texts() const
    {
        QStringList all;
        for (const Box &box : boxes())
            all << box.text;
        return all;
    }
    std::function<void()> whileUp;
};

} // namespace qv::test
