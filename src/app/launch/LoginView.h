#pragma once

#include "app/launch/PlaceholderScreen.h"

namespace orvo {

// Stands where the sign-in screen goes.
class LoginView : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit LoginView(QWidget *parent = nullptr);
    ~LoginView() override;
};

} // namespace orvo
