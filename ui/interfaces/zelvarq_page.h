#pragma once
// TForm_CfgZelvarQ: a device's zelvarQ connection, project account on the data server, mobile network
// access and LAN addresses. Passwords and PINs are masked.
#include <QButtonGroup>
#include <array>

#include "common/editor_page.h"
#include "interfaces/zelvarq_form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qx::ui {

class ZelvarqPage : public EditorPage {
    Q_OBJECT
public:
    explicit ZelvarqPage(PageContext& ctx, QWidget* parent = nullptr);

    void Load(int deviceIndex) override;
    // Stores a changed record; never refuses (the data are checked before a device write).
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;

    ZelvarqForm Form() const;

private:
    void ShowForm(const ZelvarqForm& f);
    void FollowConnection();
    void FollowIpMode();
    QLineEdit* Field(QWidget* parent, const char* name, int limit, bool secret = false);

    TCfgZelvarQ a_, b_, c_;
    ZelvarqForm shown_;  // as loaded: a store without an edit keeps the record as it is

    QLabel *lbl_Version_, *lbl_myVersion_;
    QGroupBox *rg_Connection_, *gb_Project_, *gb_Mobile_, *gb_Lan_, *gb_IpAddress_;
    QButtonGroup* connection_;
    QCheckBox* cbx_https_Protokoll_;
    QLineEdit *edt_Project_, *edt_PrjUser_, *edt_PrjPw_, *edt_QPEId_, *edt_Datenserver_;
    QLineEdit *edt_APN_, *edt_User_, *edt_PW_, *edt_GsmPin_, *edt_DNS1_, *edt_DNS2_;
    QLineEdit *edt_IP_DNS1_, *edt_IP_DNS2_, *edt_IP_Adr_, *edt_IP_Subnetmask_, *edt_IP_Gateway_;
    QRadioButton *rbtn_Ip_Auto_, *rbtn_IP_Manu_;
    QLabel *lbl_Project_, *lbl_PrjUser_, *lbl_PrjPw_, *lbl_QPEId_, *lbl_Datenserver_;
    QLabel *lbl_APN_, *lbl_User_, *lbl_PW_, *lbl_GsmPin_, *lbl_DNS1_, *lbl_DNS2_;
    QLabel *lbl_IP_DNS1_, *lbl_IP_DNS2_, *lbl_IP_Adr_, *lbl_IP_Subnetmask_, *lbl_IP_Gateway_, *lbl_Networks_;
    std::array<QPushButton*, kMobileNetworkCount> networks_{};
};

}  // namespace qx::ui
