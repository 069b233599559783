/*
 * The closing screen of a failed set-up: it adds a help line with the service number to the common
 * result layout, and its yes button dials that number.
 */
#include "setup/SConnectFailViewController.h"

#include "platform/Label.h"
#include "platform/Storyboard.h"
#include "setup/ServiceLine.h"
#include "setup/SetupLayout.h"

REGISTER_SCENE("SetupScreens", "SConnectFailViewController", SConnectFailViewController)

using namespace SetupLayout;

SConnectFailViewController::SConnectFailViewController()
    : ConnectResultViewController(QStringLiteral("您未能成功连接沁澜宝空气净化器"), QStringLiteral("是否拨打此号码?"))
{ }

void SConnectFailViewController::initView()
{
    // The base class must build its part first, since the help line is placed 20 below its label1.
    ConnectResultViewController::initView();
    const QString helpLine = QStringLiteral("如需帮助请致电:#").replace(u'#', ServiceLine::number());
    m_label3 = addLabel(view(), helpLine, 16, darkGrey(), below(label1(), 20));
    m_label3->setObjectName(QStringLiteral("label3"));
}

void SConnectFailViewController::clickYesBtn(Button *)
{
    ServiceLine::dial();
}
