/*
 * Builds box-shaped equipment for view tests. MakeBox passes its configuration through two
 * file-level pointers to CreateBox, the factory handed to the COM object, and returns the proxy
 * together with the raw box. The box draws itself from its own copy of the configuration and
 * records draw modes and commands before forwarding them to the base class.
 */
#include "workbench/views/tests/QuorViewTestSupport.h"

#include "framework/module/KxComBase.h"

#include <GL/gl.h>

namespace {

// The factory takes no arguments, so MakeBox leaves the configuration here. It points at the
// caller's object, which may be a temporary, so it is good only during that call.
const BoxConfig* pending = nullptr;
BenchBox* created = nullptr;

KxEquipment* CreateBox() {
    created = new BenchBox(*pending);
    return created;
}

void Face(const float (&normal)[3], const double (&corners)[4][3]) {
    glNormal3fv(normal);
    for (const auto& corner : corners)
        glVertex3dv(corner);
}

} // namespace

BenchBox::BenchBox(const BoxConfig& boxConfig) : KxEquipment(nullptr), config(boxConfig) {
    m_typeName = config.name;
    m_footprint = config.footprint;
    for (const auto& [kind, view] : config.views)
        SetCloseUpView(kind, view);
}

void BenchBox::Draw(int mode) {
    drawModes.push_back(mode);
    KxEquipment::Draw(mode);
}

// Six faces turned outwards (counter-clockwise seen from outside).
void BenchBox::DrawStaticParts(int) {
    // The box stands on z = 0, centred in x and y: the default sizes span -300 to 300, -200 to 200
    // and 0 to 500.
    const double x = config.halfWidth, y = config.halfDepth, z = config.height;
    const float colour[4] = {config.colour[0], config.colour[1], config.colour[2], 1.0f};
    // The material colours the box when lighting is on, the current colour when it is off.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
    glColor3fv(config.colour);
    glBegin(GL_QUADS);
    Face({0, 0, 1}, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}});
    Face({0, 0, -1}, {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    Face({0, -1, 0}, {{-x, -y, 0}, {x, -y, 0}, {x, -y, z}, {-x, -y, z}});
    Face({0, 1, 0}, {{-x, y, 0}, {-x, y, z}, {x, y, z}, {x, y, 0}});
    Face({-1, 0, 0}, {{-x, -y, 0}, {-x, -y, z}, {-x, y, z}, {-x, y, 0}});
    Face({1, 0, 0}, {{x, -y, 0}, {x, y, 0}, {x, y, z}, {x, -y, z}});
    glEnd();
}

int BenchBox::GetCloseUpViewByKind(int kind, KxPoint3D& eye, KxPoint3D& target, double& distance, int& param1,
                                   int& param2) {
    // An unconfigured kind leaves the output parameters untouched.
    if (!config.views.count(kind)) return -1;
    return KxEquipment::GetCloseUpViewByKind(kind, eye, target, distance, param1, param2);
}

void BenchBox::GetCloseUpView(KxPoint3D& eye, KxPoint3D& target, int& param1, int& param2) {
    KxEquipment::GetCloseUpView(eye, target, param1, param2);
}

void BenchBox::GetMenu(int kind, std::unique_ptr<pf::Menu>& menu) {
    // Any menu passed in is replaced, and other kinds get an empty one. An entry with id 7 becomes
    // "Item 7" under "Box".
    menu = std::make_unique<pf::Menu>();
    if (kind != 2 || config.menu.empty()) return;
    pf::MenuItem popup;
    popup.text = "Box";
    popup.flags = MF_POPUP;
    for (const auto& [id, flags] : config.menu) {
        pf::MenuItem item;
        item.text = "Item " + std::to_string(id);
        item.id = id;
        item.flags = flags;
        popup.items.push_back(item);
    }
    menu->items.push_back(popup);
}

void BenchBox::OnCommand(int command, std::string& result) {
    commands.push_back(command);
    KxEquipment::OnCommand(command, result);
}

TestBox MakeBox(const BoxConfig& config) {
    pending = &config;
    auto* object = new KxComBase(&CreateBox);
    // Braced initialisers run left to right, so the proxy is built before created is read.
    TestBox made{KxCOMObject(static_cast<IComponent*>(object)), created};
    // Drops the creating reference, leaving the proxy to keep the box alive.
    object->Release();
    return made;
}

KxCloseParam CloseUp(const KxPoint3D& direction, double targetHeight, int distance, double zoom, int width,
                     int height) {
    KxCloseParam view;
    view.direction = direction;
    view.target = KxPoint3D(0.0, 0.0, targetHeight, 1.0);
    view.eyeDistance = distance;
    view.scale = zoom;
    view.param1 = width;
    view.param2 = height;
    return view;
}
