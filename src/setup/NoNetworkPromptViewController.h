#pragma once

#include "setup/BaseConnectViewController.h"

class ImageView;
class Label;

// How to choose the home Wi-Fi in the phone's settings: a title and one picture. Back leads to the
// discovery screen, past the screens that opened this one.
class NoNetworkPromptViewController : public BaseConnectViewController
{
    Q_OBJECT

public:
    void viewDidLoad() override;
    // To the first discovery screen of the stack; with none, one screen back.
    void backClick() override;
    void initView();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    ImageView *imageView() const { return m_imageView; }
    Label *label2() const { return m_label2; }

private:
    ImageView *m_imageView = nullptr;
    Label *m_label2 = nullptr;
};
