/*
 * Builds the page that ends a failed provisioning attempt from two texts fixed at construction.
 * Loading the view runs the virtual initView(), which stacks picture and message from the top,
 * puts the question over the two buttons and connects the taps. The "是" tap goes to the subclass's
 * clickYesBtn().
 */
#include "setup/ConnectResultViewController.h"

#include "core/ui/ScreenMoves.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "setup/LabelPlacement.h"
#include "setup/SetupLayout.h"

using namespace SetupLayout;

ConnectResultViewController::ConnectResultViewController(QString message, QString question)
    : m_message(std::move(message))
    , m_question(std::move(question))
{ }

void ConnectResultViewController::viewDidLoad()
{
    WizardValueScreen::viewDidLoad();
    initView();
}

void ConnectResultViewController::initView()
{
    View *root = view();
    m_imageView = addResultPicture(root, QStringLiteral("connect_fail"));
    m_label1 = addLabel(root, m_message, 16, lightGrey(), below(m_imageView, 20));
    m_btnNO = addButton(root, QStringLiteral("否"), Side::Left);
    m_btnYES = addButton(root, QStringLiteral("是"), Side::Right);
    // The top of 0 is provisional: the label needs its text before its height is known, and btnYES
    // must exist before placeAbove() can lift the label 20 points clear of it.
    m_label2 = addLabel(root, m_question, 14, darkGrey(), 0);
    placeAbove(m_label2, m_btnYES, 20);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_label1->setObjectName(QStringLiteral("label1"));
    m_label2->setObjectName(QStringLiteral("label2"));
    m_btnNO->setObjectName(QStringLiteral("btnNO"));
    m_btnYES->setObjectName(QStringLiteral("btnYES"));
    connect(m_btnNO, &Button::touchUpInside, this, [this] { clickNoBtn(m_btnNO); });
    connect(m_btnYES, &Button::touchUpInside, this, [this] { clickYesBtn(m_btnYES); });
}

void ConnectResultViewController::clickNoBtn(Button *)
{
    ScreenMoves::goHome(this);
}

void ConnectResultViewController::backClick()
{
    WizardFlow::returnToStep3(this);
}
