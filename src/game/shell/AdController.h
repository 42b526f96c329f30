// Advertisement commands to the host app: banners, icons and the full-screen advertisement.
#pragma once

class AdController {
public:
    static void showBannerBtm();
    static void showBannerTop();
    static void stopAds();
    static void showIcon();
    static void stopIcon();
    static void showInter();
};
