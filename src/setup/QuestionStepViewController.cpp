/*
 * Builds the common layout of a yes/no question step and routes its two buttons to the subclass.
 * The texts and the picture name come in through Content at construction and are used when the
 * view loads.
 */
#include "setup/QuestionStepViewController.h"

#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "setup/LabelPlacement.h"
#include "setup/SetupLayout.h"

using namespace SetupLayout;

QuestionStepViewController::QuestionStepViewController(Content content)
    : m_content(std::move(content))
{ }

void QuestionStepViewController::viewDidLoad()
{
    BaseConnectViewController::viewDidLoad();
    initView();
}

void QuestionStepViewController::initView()
{
    View *root = view();
    // The top half is built downwards: each item takes its position from the finished frame of the
    // one above it, so the order matters.
    m_label1 = addLabel(root, m_content.header, 13, lightGrey(), 10);
    m_label2 = addLabel(root, m_content.title, 18, darkGrey(), below(m_label1, 20));
    m_imageView = addStepPicture(root, m_content.picture, below(m_label2, 20));
    // The instruction stands over the question, which stands over the buttons.
    m_label3 = addLabel(root, m_content.instruction, 14, lightGrey(), 0);
    // Both lower labels start at 0 and get their real position from placeAbove. The question must
    // be placed first, because the instruction is then measured from it.
    m_label4 = addLabel(root, m_content.question, 14, lightGrey(), 0);
    m_btnNO = addButton(root, QStringLiteral("否"), Side::Left);
    m_btnYES = addButton(root, QStringLiteral("是"), Side::Right);
    placeAbove(m_label4, m_btnYES, 5);
    placeAbove(m_label3, m_label4, 5);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_label1->setObjectName(QStringLiteral("label1"));
    m_label2->setObjectName(QStringLiteral("label2"));
    m_label3->setObjectName(QStringLiteral("label3"));
    m_label4->setObjectName(QStringLiteral("label4"));
    m_btnNO->setObjectName(QStringLiteral("btnNO"));
    m_btnYES->setObjectName(QStringLiteral("btnYES"));
    connect(m_btnNO, &Button::touchUpInside, this, [this] { clickNoBtn(m_btnNO); });
    connect(m_btnYES, &Button::touchUpInside, this, [this] { clickYesBtn(m_btnYES); });
}
