// Test components for the 3-D views: boxes of a chosen size and colour built on the equipment base
// and living inside a real module COM object, so that the views reach them through interfaces and
// proxies as they reach a module's equipment. Each box records the commands, help requests and
// draw modes it receives, offers the close-up views and menu a test gives it, and can carry children (a
// table of instruments).
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/equipment/KxEquipment.h"

#include <map>
#include <string>
#include <vector>

struct BoxConfig {
    std::string name = "KxTestBox";
    // Half the width (x) and depth (y), and the height (z), about the box's position on the floor.
    double halfWidth = 300.0;
    double halfDepth = 200.0;
    double height = 500.0;
    // What it covers in its own frame (left, top, right, bottom); none by default.
    RECT footprint{0, 0, 0, 0};
    float colour[3] = {0.8f, 0.1f, 0.1f};
    // The close-up views the box has, by kind; a kind it lacks answers -1.
    std::map<int, KxCloseParam> views;
    // The items of its menu of kind 2: command id and MF_ flags.
    std::vector<std::pair<UINT, UINT>> menu;
};

class BenchBox : public KxEquipment {
public:
    explicit BenchBox(const BoxConfig& config);

    void Draw(int mode) override;
    void DrawStaticParts(int mode) override;
    int GetCloseUpViewByKind(int kind, KxPoint3D& eye, KxPoint3D& target, double& distance, int& param1,
                             int& param2) override;
    void GetCloseUpView(KxPoint3D& eye, KxPoint3D& target, int& param1, int& param2) override;
    void GetMenu(int kind, std::unique_ptr<pf::Menu>& menu) override;
    void OnCommand(int command, std::string& result) override;
    void ShowHelp() override { ++helps; }

    BoxConfig config;
    std::vector<int> commands;
    int helps = 0;
    // The draw mode of every draw, picking passes included.
    std::vector<int> drawModes;
};

// A box with one reference, its proxy's.
struct TestBox {
    KxCOMObject proxy;
    BenchBox* box = nullptr;

    BenchBox* operator->() const { return box; }
};

TestBox MakeBox(const BoxConfig& config = {});

// A close-up view of a box: the target above its position, the eye at a distance along a direction
// (equipment frame), the zoom and the window's client size.
KxCloseParam CloseUp(const KxPoint3D& direction, double targetHeight, int distance, double zoom, int width,
                     int height);
