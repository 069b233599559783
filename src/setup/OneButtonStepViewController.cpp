/*
 * Turns a Content of four strings into a step page: the header and picture are placed from the
 * top, the key and its instruction from the bottom. A derived class supplies the Content and
 * overrides clickNextBtn, which the key calls.
 */
#include "setup/OneButtonStepViewController.h"

#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "setup/LabelPlacement.h"
#include "setup/SetupLayout.h"

using namespace SetupLayout;

OneButtonStepViewController::OneButtonStepViewController(Content content)
    : m_content(std::move(content))
{ }

void OneButtonStepViewController::viewDidLoad()
{
    BaseConnectViewController::viewDidLoad();
    initView();
}

void OneButtonStepViewController::initView()
{
    View *root = view();
    m_label1 = addLabel(root, m_content.header, 13, lightGrey(), 10);
    m_imageView = addStepPicture(root, m_content.picture, below(m_label1, 20));
    m_btnNext = addButton(root, m_content.key, Side::Right);
    m_label2 = addLabel(root, m_content.instruction, 14, darkGrey(), 0);
    // Needs the key in place first, as the 0 given to the label is replaced by a position 20 above
    // it.
    placeAbove(m_label2, m_btnNext, 20);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_label1->setObjectName(QStringLiteral("label1"));
    m_label2->setObjectName(QStringLiteral("label2"));
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    connect(m_btnNext, &Button::touchUpInside, this, [this] { clickNextBtn(m_btnNext); });
}
