// Every typed call of the proxy: which interface method it reaches with which converted arguments,
// what comes back into the caller's values, and what it yields when the interface is missing or
// the call fails without writing its out-values.
#include "ProxyTestSupport.h"

#include "framework/core/KxDComGlobalState.h"
#include "framework/core/KxListDelete.h"
#include "framework/core/KxMatrix.h"
#include "platform/resources.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>

using namespace proxytest;

namespace {

// What one row's call works on. The members are references to proxies held by the test and by Run,
// so a Context is good only within the Run that made it. A call may replace old, which is why Run
// builds a new one for each row; other serves as an argument.
struct Context {
    KxCOMObject& proxy;
    KxCOMObject& other; // a proxy of "Hose"
    KxCOMObject& old;   // a proxy of "Old", the starting value of proxy out-values
};

// One case of the table, read by all three tests: the first checks answered and the exact log, the
// second checks missing, the third checks failing and the method names in log. A new row has to be
// right for all three.
struct Row {
    // What the component logs when it answers (also when it fails).
    const char* log;
    // The call's result as text: with the answer, with the interface missing, and when the call
    // fails without writing (null: as with the interface missing).
    const char* answered;
    // Obtained on an empty proxy. Where it repeats the starting value set inside call, such as
    // keep or 99, the method left the caller's value alone; where it differs, the method set a
    // default itself.
    const char* missing;
    // Needed where a failed call ends otherwise than a missing interface, as with GetParent: Old
    // is kept without the interface, but the proxy comes back empty when the call fails.
    const char* failing;
    // Joins the out-values into one text, so that a single string comparison checks them together.
    // A call with nothing to give back returns an empty text, and the log then carries the check.
    std::function<std::string(Context&)> call;
};

// The fourth coordinate is logged too, as (1,2,3,1), so a conversion that dropped or zeroed it
// would fail the row.
const KxPoint3D kHit(1, 2, 3, 1);
// The components answer points as (1,2,3,4) or (5,6,7,8), so a point that still reads (9,9,9,9)
// was not written.
const KxPoint3D kUnset(9, 9, 9, 9);
const POINT kScreen{5, 6};

// The cast to 32 unsigned bits gives a failure code eight hex digits whatever the width of
// HRESULT: the failing SaveState row reads 0x80004001, a success 0x0.
std::string Hex(HRESULT result) {
    std::ostringstream out;
    out << "0x" << std::hex << static_cast<uint32_t>(result);
    return out.str();
}

// Joins the names in list order and keeps duplicates, so Hose,Valve,Hose shows both order and
// repetition. The entries are read through their pointers and must still be alive.
std::string NamesOf(const KxListDelete& list) {
    std::string names;
    for (int i = 0; i < list.GetCount(); ++i)
        names += (i ? "," : "") + FakeComponent::NameOf(list.GetData()[i]);
    return names;
}

const std::vector<Row>& Rows() {
    // Built on the first call and shared by the three tests. The lambdas capture nothing and take
    // their proxies from Context, so a row carries no state from one test to the next.
    static const std::vector<Row> rows = {
        // IComponent
        {"IComponent::SetActivePart 3", "", "", nullptr, [](Context& c) { c.proxy.SetActivePart(3); return ""; }},
        {"IComponent::SetLanguage 48", "", "", nullptr, [](Context& c) { c.proxy.SetLanguage('0'); return ""; }},
        {"IComponent::SetUnits 2", "", "", nullptr, [](Context& c) { c.proxy.SetUnits(2); return ""; }},
        {"IComponent::ShowHelp", "", "", nullptr, [](Context& c) { c.proxy.ShowHelp(); return ""; }},
        {"IComponent::GetToolTipText [1,2]", "tip", "keep", nullptr,
         [](Context& c) {
             // The text starts as keep rather than empty, so that a method which cleared it
             // without an answer would be caught.
             std::string text = "keep";
             c.proxy.GetToolTipText(Path({1, 2}), text);
             return text;
         }},
        {"IComponent::GetToolTipText []", "tip", "keep", nullptr,
         [](Context& c) {
             // An empty path has to arrive as an empty array, logged as [], and must not suppress
             // the call.
             std::string text = "keep";
             c.proxy.GetToolTipText(KxUIntArray(), text);
             return text;
         }},
        {"IComponent::GetBitmap", "2x1 ff0000ff", "none", nullptr,
         [](Context& c) {
             std::unique_ptr<KxComBitmap> bitmap;
             c.proxy.GetBitmap(bitmap);
             // std::string is spelled out because a lambda without a declared return type must
             // return the same type from each of its return statements.
             if (!bitmap) return std::string("none");
             std::ostringstream out;
             // std::hex comes after the two sizes, so it affects just the pixel: 2x1 in decimal,
             // then ff0000ff.
             out << bitmap->width << 'x' << bitmap->height << ' ' << std::hex << bitmap->pixels.at(0);
             return out.str();
         }},
        {"", "Pump", "keep", nullptr,
         [](Context& c) {
             // The log is empty because the name comes from the proxy's own copy and no interface
             // method is called. With no name held, as on the empty proxy and on the failing
             // component, the caller's text stays as it was.
             std::string name = "keep";
             c.proxy.GetComponentName(name);
             return name;
         }},
        {"IComponent::GetCloseUpView", "(1,2,3,4) (5,6,7,8) 7 8", "(9,9,9,9) (9,9,9,9) 99 99", nullptr,
         [](Context& c) {
             KxPoint3D eye = kUnset, target = kUnset;
             // 99 does not occur among the answers, so a number still at 99 after the call was not
             // written.
             int param1 = 99, param2 = 99;
             c.proxy.GetCloseUpView(eye, target, param1, param2);
             return Out(eye, target, param1, param2);
         }},
        {"IComponent::SetProperty 1 43", "", "", nullptr, [](Context& c) { c.proxy.SetProperty(1, 43); return ""; }},

        // IComponent2 to IComponent7
        {"IComponent2::GetCloseUpViewByKind 1", "9 (1,2,3,4) (5,6,7,8) 2.5 7 8", "-1 (9,9,9,9) (9,9,9,9) 99 99 99",
         nullptr,
         [](Context& c) {
             KxPoint3D eye = kUnset, target = kUnset;
             double distance = 99;
             int param1 = 99, param2 = 99;
             // The call needs a statement of its own. As an argument of Out it could run after the
             // other arguments had been evaluated, since C++ leaves their order open, and the text
             // might show the values from before the call.
             const int found = c.proxy.GetCloseUpViewByKind(1, eye, target, distance, param1, param2);
             return Out(found, eye, target, distance, param1, param2);
         }},
        {"IComponent2::SetName 'Pump 1'", "", "", nullptr, [](Context& c) { c.proxy.SetName("Pump 1"); return ""; }},
        {"IComponent2::GetLabel", "label", "keep", nullptr,
         [](Context& c) {
             std::string text = "keep";
             c.proxy.GetLabel(text);
             return text;
         }},
        {"IComponent2::GetLabelPrefix", "prefix", "keep", nullptr,
         [](Context& c) {
             std::string text = "keep";
             c.proxy.GetLabelPrefix(text);
             return text;
         }},
        {"IComponent2::GetCursorKind [0,1]", "7", "0", nullptr,
         [](Context& c) { return Out(c.proxy.GetCursorKind(Path({0, 1}))); }},
        {"IComponent2::SaveState 6", "0x0 6", "0x0 kept", "0x80004001 null",
         [](Context& c) {
             BYTE kept = 0;
             // Starting the pointer at a local byte lets the text tell three outcomes apart: kept
             // when the pointer was left alone (no interface, result 0x0), null when the call
             // failed, and otherwise the first byte of the block received.
             BYTE* block = &kept;
             const HRESULT result = c.proxy.SaveState(6, &block);
             // int{*block} makes the byte print as a number, 6, and not as a character. The text
             // has to be built before the block is freed below.
             const std::string text = Hex(result) + ' ' +
                                      (block == &kept ? std::string("kept") : block ? Out(int{*block}) : "null");
             // A received block belongs to the caller and would fail Run's task memory check if it
             // were left. The local byte does not come from the task allocator and must not be
             // freed; a null block may be passed, since CoTaskMemFree ignores null.
             if (block != &kept) CoTaskMemFree(block);
             return text;
         }},
        {"IComponent2::RestoreState 6", "", "", nullptr,
         [](Context& c) {
             // The block is a local array, so the row holds only as long as neither the proxy nor
             // the component tries to free it: ownership stays with the caller.
             BYTE block[1] = {6};
             c.proxy.RestoreState(6, block);
             return "";
         }},
        {"IComponent2::MoveLastChildTo Hose 2", "", "", nullptr,
         [](Context& c) {
             c.proxy.MoveLastChildTo(c.other, 2);
             return "";
         }},
        {"IComponent2::MoveLastChildTo null 2", "", "", nullptr,
         [](Context& c) {
             // An empty proxy stands for no child: the interface receives a null pointer, and the
             // call is made all the same.
             c.proxy.MoveLastChildTo(KxCOMObject(), 2);
             return "";
         }},
        {"IComponent2::GetChildPath Hose [0,3]", "[10,11,12,13]", "[0,3]", nullptr,
         [](Context& c) {
             // The path goes in as well as out: [0,3] appears in the log and four other elements
             // come back, so the array must take the length of the answer and not keep its own
             // two.
             KxUIntArray path = Path({0, 3});
             c.proxy.GetChildPath(c.other, path);
             return Out(path);
         }},
        {"IComponent2::GetChild 1", "Valve", "Old", nullptr,
         [](Context& c) {
             // A failed GetChild leaves Old in place, just as a missing interface does. GetParent
             // below differs: there the failed call empties the proxy.
             c.proxy.GetChild(1, c.old);
             return Out(c.old);
         }},
        {"IComponent2::SetDocumentIndex 5", "", "", nullptr,
         [](Context& c) {
             c.proxy.SetDocumentIndex(5);
             return "";
         }},
        {"IComponent2::GetParent", "Valve", "Old", "empty",
         [](Context& c) {
             c.proxy.GetParent(c.old);
             return Out(c.old);
         }},
        {"IComponent2::IsAnchored 2 1", "0", "1", nullptr, [](Context& c) { return Out(c.proxy.IsAnchored(2, 1)); }},
        {"IComponent3::GetTerminalName 1", "P", "keep", nullptr,
         [](Context& c) {
             std::string text = "keep";
             c.proxy.GetTerminalName(1, text);
             return text;
         }},
        {"IComponent3::AllowsMultiple", "0", "99", nullptr,
         [](Context& c) {
             // The answer is 0, so the start at 99 is what shows that a zero was really written.
             int allowed = 99;
             c.proxy.AllowsMultiple(allowed);
             return Out(allowed);
         }},
        {"IComponent3::ContainsComponent 'KxH414'", "1", "99", nullptr,
         [](Context& c) {
             int found = 99;
             c.proxy.ContainsComponent("KxH414", found);
             return Out(found);
         }},
        {"IComponent4::GetDescription", "description", "keep", nullptr,
         [](Context& c) {
             std::string text = "keep";
             c.proxy.GetDescription(text);
             return text;
         }},
        {"IComponent4::Initialize", "", "", nullptr, [](Context& c) { c.proxy.Initialize(); return ""; }},
        {"IComponent5::FindComponents 'KxH4'", "Valve,Hose", "", nullptr,
         [](Context& c) {
             // The list starts empty and stays so without an answer. With one it holds a proxy for
             // each listed component, in the order set in SetUp.
             std::vector<KxCOMObject> found;
             c.proxy.FindComponents("KxH4", found);
             return Out(found);
         }},
        {"IComponent5::QueryState", "7", "0", nullptr, [](Context& c) { return Out(c.proxy.QueryState()); }},
        {"IComponent5::SetMoving 1", "", "", nullptr, [](Context& c) { c.proxy.SetMoving(1); return ""; }},
        {"IComponent5::SelectPath [2,0,1]", "", "", nullptr,
         [](Context& c) {
             c.proxy.SelectPath(Path({2, 0, 1}));
             return "";
         }},
        {"IComponent6::GetChildIndex Hose", "7", "-1", nullptr,
         [](Context& c) { return Out(c.proxy.GetChildIndex(c.other)); }},
        {"IComponent6::GetPartCount", "7", "-1", nullptr, [](Context& c) { return Out(c.proxy.GetPartCount()); }},
        {"IComponent6::SetChannelValues 2 [1,2,3]", "[10,11,12,13]", "[1,2,3]", nullptr,
         [](Context& c) {
             // One vector carries the values in and the answer out, and its length changes from
             // three to four on the way.
             KxVector values = Vector({1, 2, 3});
             c.proxy.SetChannelValues(2, values);
             return Out(values);
         }},
        {"IComponent7::ApplyDefaultProperties [1,3] 0", "", "", nullptr,
         [](Context& c) {
             c.proxy.ApplyDefaultProperties(Path({1, 3}), 0);
             return "";
         }},
        {"IComponent7::HasDefaultProperties", "true", "false", nullptr,
         [](Context& c) {
             // Starts as true: the false expected without an answer shows that the method resets
             // the value itself instead of leaving it.
             bool has = true;
             c.proxy.HasDefaultProperties(has);
             return Out(has);
         }},
        {"IComponent7::HasDefaultPropertiesAt [0,2]", "true", "false", nullptr,
         [](Context& c) {
             bool has = false;
             c.proxy.HasDefaultPropertiesAt(Path({0, 2}), has);
             return Out(has);
         }},
        {"IComponent7::EditDefaultProperties", "", "", nullptr,
         [](Context& c) {
             c.proxy.EditDefaultProperties();
             return "";
         }},

        // IConnection, IConnection2, IPartKind
        {"IConnection::Notify 2 Hose", "", "", nullptr,
         [](Context& c) {
             c.proxy.Notify(2, c.other);
             return "";
         }},
        {"IConnection::Notify 2 null", "", "", nullptr,
         [](Context& c) {
             c.proxy.Notify(2, KxCOMObject());
             return "";
         }},
        {"IConnection::GetActivePart", "7", "99", nullptr,
         [](Context& c) {
             int part = 99;
             c.proxy.GetActivePart(part);
             return Out(part);
         }},
        {"IConnection::SetTerminalLink Hose 4", "", "", nullptr,
         [](Context& c) {
             c.proxy.SetTerminalLink(c.other, 4);
             return "";
         }},
        {"IConnection::AttachTo Hose (1,2,3,1) [0,2]", "LINKED", "keep", nullptr,
         [](Context& c) {
             // A proxy, a point and a path are converted for the same call, each to its own
             // interface form. The result text is an out-value and therefore absent from the log.
             std::string result = "keep";
             c.proxy.AttachTo(c.other, kHit, Path({0, 2}), result);
             return result;
         }},
        {"IConnection::RemoveLink 1 Hose", "", "", nullptr,
         [](Context& c) {
             c.proxy.RemoveLink(1, c.other);
             return "";
         }},
        {"IConnection::PrepareDelete", "DELETE_ME", "keep", nullptr,
         [](Context& c) {
             std::string result = "keep";
             c.proxy.PrepareDelete(result);
             return result;
         }},
        {"IConnection::GetActiveComponent", "Valve", "Old", nullptr,
         [](Context& c) {
             // As with GetChild, a failed call keeps Old here, whereas GetTerminalLink and
             // GetSharedEnd hand back an empty proxy.
             c.proxy.GetActiveComponent(c.old);
             return Out(c.old);
         }},
        {"IConnection::GetActiveTerminalType", "7", "99", nullptr,
         [](Context& c) {
             int type = 99;
             c.proxy.GetActiveTerminalType(type);
             return Out(type);
         }},
        {"IConnection::CanConnect Hose [1]", "7", "99", nullptr,
         [](Context& c) {
             int result = 99;
             c.proxy.CanConnect(c.other, Path({1}), result);
             return Out(result);
         }},
        {"IConnection::AcceptsTerminalType 5", "7", "99", nullptr,
         [](Context& c) {
             int accepted = 99;
             c.proxy.AcceptsTerminalType(5, accepted);
             return Out(accepted);
         }},
        {"IConnection::DisconnectTerminal 3", "", "", nullptr,
         [](Context& c) {
             c.proxy.DisconnectTerminal(3);
             return "";
         }},
        {"IConnection::DisconnectAll", "", "", nullptr, [](Context& c) { c.proxy.DisconnectAll(); return ""; }},
        {"IConnection::GetTerminalWorldPosition 2", "(5,6,7,8)", "(9,9,9,9)", nullptr,
         [](Context& c) {
             KxPoint3D point = kUnset;
             c.proxy.GetTerminalWorldPosition(2, point);
             return Out(point);
         }},
        {"IConnection::GetTerminalWorldDirection 2", "(5,6,7,8)", "(9,9,9,9)", nullptr,
         [](Context& c) {
             KxPoint3D point = kUnset;
             c.proxy.GetTerminalWorldDirection(2, point);
             return Out(point);
         }},
        {"IConnection::GetTerminalPosition 3", "(5,6,7,8)", "(9,9,9,9)", nullptr,
         [](Context& c) {
             KxPoint3D point = kUnset;
             c.proxy.GetTerminalPosition(3, point);
             return Out(point);
         }},
        {"IConnection::GetTerminalDirection 3", "(5,6,7,8)", "(9,9,9,9)", nullptr,
         [](Context& c) {
             KxPoint3D point = kUnset;
             c.proxy.GetTerminalDirection(3, point);
             return Out(point);
         }},
        {"IConnection2::SnapToTerminal Hose [0,3] (1,2,3,1)", "7", "-1", nullptr,
         [](Context& c) { return Out(c.proxy.SnapToTerminal(c.other, Path({0, 3}), kHit)); }},
        {"IConnection2::GetFootprint", "(1,2,3,4)", "(0,0,0,0)", nullptr,
         [](Context& c) {
             // This rectangle is zeroed when no answer comes: four nines go in and (0,0,0,0) comes
             // out. GetBoundingRect in the next row leaves the same start untouched.
             RECT4 rect{9, 9, 9, 9};
             c.proxy.GetFootprint(rect);
             return Out(rect);
         }},
        {"IConnection2::GetBoundingRect 16 0", "(1,2,3,4)", "(9,9,9,9)", nullptr,
         [](Context& c) {
             RECT4 rect{9, 9, 9, 9};
             c.proxy.GetBoundingRect(16, rect, 0);
             return Out(rect);
         }},
        {"IConnection2::FindChildrenInRect 16 1 2 3 4 Hose", "Valve", "Hose", "",
         [](Context& c) {
             // The list is question and answer in one: entry 0 is the asking component, logged as
             // Hose, and the answer Valve takes its place. Without the interface the list keeps
             // Hose, but after a failed call it is empty, so a caller cannot count on an entry
             // being there.
             std::vector<KxCOMObject> list{c.other};
             c.proxy.FindChildrenInRect(16, 1, 2, 3, 4, list);
             return Out(list);
         }},
        {"IConnection2::GetAngle", "1.25", "0", nullptr, [](Context& c) { return Out(double{c.proxy.GetAngle()}); }},
        {"IConnection2::GetDisplayAngle", "1.25", "0", nullptr,
         [](Context& c) { return Out(c.proxy.GetDisplayAngle()); }},
        {"IConnection2::PrepareDeleteEx 1 1", "0 4 3 Hose,Valve,Hose DELETE_ME", "-1 1 99 Hose keep",
         "0 1 1 Hose keep",
         [](Context& c) {
             KxListDelete list;
             // Hose goes in first and appears again in the answer, Hose,Valve,Hose. The list that
             // comes back may thus name a component twice, even though AddUnique filled it here.
             list.AddUnique(c.other.GetUnknown());
             // A failed call still changes count, from 99 to 1, the number of entries in the list.
             // Without the interface it stays 99 and the method answers -1.
             int mode = 1, count = 99;
             std::string result = "keep";
             const int answer = c.proxy.PrepareDeleteEx(mode, count, list, result);
             // The names are read through the list's pointers, so the text has to be made before
             // the list is released.
             const std::string text = Out(answer, mode, count, NamesOf(list), result);
             list.Release();
             return text;
         }},
        {"IConnection2::DetachFromParent", "0", "-1", "0", [](Context& c) { return Out(c.proxy.DetachFromParent()); }},
        {"IConnection2::DetachWeakLinks", "0", "-1", "0", [](Context& c) { return Out(c.proxy.DetachWeakLinks()); }},
        {"IConnection2::UpdatePlacement", "", "", nullptr, [](Context& c) { c.proxy.UpdatePlacement(); return ""; }},
        {"IConnection2::RestoreConnections", "", "", nullptr,
         [](Context& c) {
             c.proxy.RestoreConnections();
             return "";
         }},
        {"IConnection2::GetTerminalLink", "Valve 7 8", "Old 99 99", "empty 99 99",
         [](Context& c) {
             // After a failed call the out-values part ways: the partner proxy is emptied while
             // both numbers keep 99. It is the empty partner, not a number, that tells the caller
             // there is no link.
             int terminal = 99, kind = 99;
             c.proxy.GetTerminalLink(c.old, terminal, kind);
             return Out(c.old, terminal, kind);
         }},
        {"IConnection2::GetSharedEnd", "Valve 7", "Old 99", "empty 99",
         [](Context& c) {
             int end = 99;
             c.proxy.GetSharedEnd(c.old, end);
             return Out(c.old, end);
         }},
        {"IPartKind::GetActivePartKind", "7", "-1", nullptr,
         [](Context& c) { return Out(c.proxy.GetActivePartKind()); }},

        // Graphic, menu and mouse calls
        {"IGraphicObject3::GetPosition", "(1,2,3,4)", "(9,9,9,9)", nullptr,
         [](Context& c) {
             KxPoint3D point = kUnset;
             c.proxy.GetPosition(point);
             return Out(point);
         }},
        {"IGraphicObject3::GetWorldPosition", "(1,2,3,4)", "(9,9,9,9)", nullptr,
         [](Context& c) {
             KxPoint3D point = kUnset;
             c.proxy.GetWorldPosition(point);
             return Out(point);
         }},
        {"IGraphicObject3::GetWorldDirection", "(1,2,3,4)", "(9,9,9,9)", nullptr,
         [](Context& c) {
             KxPoint3D point = kUnset;
             c.proxy.GetWorldDirection(point);
             return Out(point);
         }},
        {"IGraphicObject3::SetPosition (1,2,3,1)", "", "", nullptr,
         [](Context& c) {
             c.proxy.SetPosition(kHit);
             return "";
         }},
        {"IGraphicObject3::SetDirection (0,0,1,0)", "", "", nullptr,
         [](Context& c) {
             // The fourth coordinate goes over as given, 0 here against the 1 of the position
             // above.
             c.proxy.SetDirection(KxPoint3D(0, 0, 1, 0));
             return "";
         }},
        {"IGraphicObject3::Draw 4", "", "", nullptr, [](Context& c) { c.proxy.Draw(4); return ""; }},
        {"IGraphicObject3::Rotate 90.5", "", "", nullptr, [](Context& c) { c.proxy.Rotate(90.5f); return ""; }},
        {"IGraphicObject3::SetRotationOffset 15.5", "", "", nullptr,
         [](Context& c) {
             // 15.5 has an exact binary form, so the logged text cannot differ from it by a
             // rounding error.
             c.proxy.SetRotationOffset(15.5);
             return "";
         }},
        {"IGraphicObject3::CanRotate", "true", "false", nullptr,
         [](Context& c) {
             bool can = false;
             c.proxy.CanRotate(can);
             return Out(can);
         }},
        {"IGraphicObject3::GetTransform", "0 5 15", "99 99 99", nullptr,
         [](Context& c) {
             double matrix[16];
             // In the answer, elements 0, 5 and 15 equal their own indexes, so a shifted copy or
             // one that stopped short would show. An element that was not written reads 99.
             std::fill(std::begin(matrix), std::end(matrix), 99.0);
             c.proxy.GetTransform(matrix);
             return Out(matrix[0], matrix[5], matrix[15]);
         }},
        {"IGraphicObject3::GetOrientation", "0 5 15", "99 99 99", nullptr,
         [](Context& c) {
             float matrix[16];
             std::fill(std::begin(matrix), std::end(matrix), 99.0f);
             c.proxy.GetOrientation(matrix);
             // double{} widens each float without loss, so the text is the same as for the matrix
             // of doubles above.
             return Out(double{matrix[0]}, double{matrix[5]}, double{matrix[15]});
         }},
        {"IGraphicObject3::SetDrawFlags 3", "", "", nullptr, [](Context& c) { c.proxy.SetDrawFlags(3); return ""; }},
        {"IGraphicObject3::Select 1", "", "", nullptr, [](Context& c) { c.proxy.Select(1); return ""; }},
        {"IGraphicObject3::DrawChildren 0", "", "", nullptr, [](Context& c) { c.proxy.DrawChildren(0); return ""; }},
        {"IGraphicObject3::SelectEx 1 1", "", "", nullptr, [](Context& c) { c.proxy.SelectEx(1, 1); return ""; }},
        {"IGraphicObject3::SetGroupSelected 1", "", "", nullptr,
         [](Context& c) {
             c.proxy.SetGroupSelected(1);
             return "";
         }},
        {"IMenu::OnCommand 42103", "done", "keep", nullptr,
         [](Context& c) {
             std::string result = "keep";
             c.proxy.OnCommand(42103, result);
             return result;
         }},
        {"IMenu::GetMenu 2", "&Help 102", "none", nullptr,
         [](Context& c) {
             std::unique_ptr<pf::Menu> menu;
             c.proxy.GetMenu(2, menu);
             // at(0) throws on a menu without items, which fails the row instead of reading past
             // the end.
             return menu ? Out(menu->items.at(0).text, int(menu->items.at(0).id)) : std::string("none");
         }},
        {"IMenu::GetCommandBase", "7", "99", nullptr,
         [](Context& c) {
             int base = 99;
             c.proxy.GetCommandBase(base);
             return Out(base);
         }},
        {"IMouseEvent3D2::OnButtonDown2 1 (5,6) (1,2,3,1) [0,2] 7", "action", "keep", nullptr,
         [](Context& c) {
             // The log runs flags, screen, hit, path, extra: action stands before extra in the
             // proxy's call but is an out-value and is not logged.
             std::string action = "keep";
             c.proxy.OnButtonDown2(1, kScreen, kHit, Path({0, 2}), action, 7);
             return action;
         }},
        {"IMouseEvent3D2::OnButtonUp 1 (1,2,3,1)", "action", "keep", nullptr,
         [](Context& c) {
             std::string action = "keep";
             c.proxy.OnButtonUp(1, kHit, action);
             return action;
         }},
        {"IMouseEvent3D2::OnMouseMove 1 (5,6) (1,2,3,1)", "", "", nullptr,
         [](Context& c) {
             c.proxy.OnMouseMove(1, kScreen, kHit);
             return "";
         }},
        {"IMouseEvent3D2::OnMoveEnd", "", "", nullptr, [](Context& c) { c.proxy.OnMoveEnd(); return ""; }},
        {"IMouseEvent3D2::OnRightButtonDown 2 (1,2,3,1) [0]", "action", "keep", nullptr,
         [](Context& c) {
             std::string action = "keep";
             c.proxy.OnRightButtonDown(2, kHit, Path({0}), action);
             return action;
         }},

        // ISerialize
        {"ISerialize::AttachToParent 2 -1 Hose", "", "", nullptr,
         [](Context& c) {
             c.proxy.AttachToParent(2, -1, c.other);
             return "";
         }},
        {"ISerialize::SelectMountingTerminal 2 Hose", "7", "99", nullptr,
         [](Context& c) {
             // terminal sits between the two inputs but is an out-value, hence a log with 2 and
             // Hose and no 99.
             int terminal = 99;
             c.proxy.SelectMountingTerminal(2, terminal, c.other);
             return Out(terminal);
         }},
        {"ISerialize::CollectObjects none 0 0", "Valve,Hose", "", nullptr,
         [](Context& c) {
             // A null archive selects the collecting case, logged as none. The list starts empty,
             // so the text shows exactly what was appended.
             std::vector<KxCOMObject> list;
             c.proxy.CollectObjects(nullptr, list);
             return Out(list);
         }},

        // Calculation calls
        {"ICalcul::GetTerminalNode 1 2", "7", "99", nullptr,
         [](Context& c) {
             int node = 99;
             c.proxy.GetTerminalNode(1, 2, node);
             return Out(node);
         }},
        {"ICalcul::GetTerminalValue 3 1", "2.5", "99", nullptr,
         [](Context& c) {
             double value = 99;
             c.proxy.GetTerminalValue(3, 1, value);
             return Out(value);
         }},
        {"ICalcul::NumberNodes 3 10", "13", "10", nullptr,
         [](Context& c) {
             // The counter is read and written: 10 is logged as going in and 13 comes back.
             // Without an answer it stays at 10, so a running count passed along several
             // components is not disturbed by one that does not calculate.
             int next = 10;
             c.proxy.NumberNodes(3, next);
             return Out(next);
         }},
        {"ICalcul::ResetNodes 3 10", "13", "10", nullptr,
         [](Context& c) {
             int next = 10;
             c.proxy.ResetNodes(3, next);
             return Out(next);
         }},
        {"ICalcul::Evaluate 1 [0.5,1.5] rows=2 [3,4,5] 4", "[10,11,12,13]", "[3,4,5]", nullptr,
         [](Context& c) {
             KxMatrix jacobian;
             jacobian.Resize(2, 3);
             KxVector residual = Vector({3, 4, 5});
             int iteration = 4;
             // The temporary vector lives until the full expression ends, long enough for an x
             // that is lent for the call. residual goes in as [3,4,5] and is replaced by the four
             // values of the answer; iteration is passed by address and logged by value, 4.
             c.proxy.Evaluate(1, Vector({0.5, 1.5}), &jacobian, residual, &iteration);
             return Out(residual);
         }},
        {"ICalcul::Integrate 1 [0.5] 0.01 1 0", "3 true", "1 false", nullptr,
         [](Context& c) {
             int flags = 1;
             // The bool travels as a number: false is logged as 0, and the answer comes back as
             // true. flags goes from 1 to 3 in the same call.
             bool changed = false;
             c.proxy.Integrate(1, Vector({0.5}), 0.01, flags, changed);
             return Out(flags, changed);
         }},
        {"ICalcul::SetModified 4 1; ICalculDCom::SetModified 4 1; ICalculEMS::SetModified 4 1", "", "", nullptr,
         [](Context& c) {
             // One call goes to three interfaces with the same arguments, in the order of the log.
             // A component that answers just some of them gets the calls for those.
             c.proxy.SetModified(4, 1);
             return "";
         }},
        {"ICalcul::BeginRebuild 3", "", "", nullptr, [](Context& c) { c.proxy.BeginRebuild(3); return ""; }},
        {"ICalcul::PropagateState 3 1 -1 1", "4", "1", nullptr,
         [](Context& c) {
             // The state is in and out: 1 is logged between the domain 3 and the terminal -1, and
             // 4 comes back.
             int state = 1;
             c.proxy.PropagateState(3, state, -1, 1);
             return Out(state);
         }},
        {"ICalcul::GetTerminalState 3 2", "7", "99", nullptr,
         [](Context& c) {
             // Unlike the state of PropagateState, this one is purely an out-value, so its 99 is
             // not in the log.
             int state = 99;
             c.proxy.GetTerminalState(3, state, 2);
             return Out(state);
         }},
        {"ICalcul::AdjustTimeStep 1 [0.5] 0.1", "0.05", "0.1", nullptr,
         [](Context& c) {
             // The step goes in as 0.1 and comes back as 0.05. With no answer the caller's step
             // stands, so a component without the interface puts no limit on it.
             double dt = 0.1;
             c.proxy.AdjustTimeStep(1, Vector({0.5}), dt);
             return Out(dt);
         }},
        {"ICalcul::UpdateStates 8 0 0", "2 true", "0 false", nullptr,
         [](Context& c) {
             int flags = 0;
             bool changed = false;
             c.proxy.UpdateStates(8, flags, changed);
             return Out(flags, changed);
         }},
        {"ICalcul::CheckSolution 1 [0.5] 0", "7", "99", nullptr,
         [](Context& c) {
             int restart = 99;
             c.proxy.CheckSolution(1, Vector({0.5}), 0, restart);
             return Out(restart);
         }},
        {"ICalculDCom::GetStepRequest 0.01 0.01 100 50 60 0 0", "0.25 0.5 200 60 1000 1 2", "0.01 0.01 100 50 60 0 0",
         nullptr,
         [](Context& c) {
             // The whole state goes to the component with the values of a new KxDComGlobalState
             // and comes back with all seven replaced. Log and result share one order: step, base
             // step, span, level, count, option, mode.
             KxDComGlobalState state;
             c.proxy.GetStepRequest(state);
             return Out(state.GetStep(), state.GetBaseStep(), state.GetSpan(), state.GetLevel(), state.count,
                        state.GetOption(), state.mode);
         }},
        {"ICalculDCom::SetStepState 0.5 0.01 100 50 60 0 2", "", "", nullptr,
         [](Context& c) {
             KxDComGlobalState state;
             // SetStep changes the step alone: the log begins 0.5 0.01, with the base step still
             // at its default. The mode set next is the last number logged.
             state.SetStep(0.5);
             state.mode = 2;
             c.proxy.SetStepState(state);
             return "";
         }},
        {"ICalculDCom::Iterate", "1", "0", nullptr,
         [](Context& c) {
             int changed = 0;
             c.proxy.Iterate(changed);
             return Out(changed);
         }},
        // The same three arguments go to both solvers' interfaces, the second seeing the first's answer.
        {"ICalculDCom::CollectChanges 8 1 0; ICalculEMS::CollectChanges 8 3 1", "7 true", "1 false", nullptr,
         [](Context& c) {
             // Over the two calls flags goes 1, 3, 7 and changed goes 0, 1, 1: the first interface
             // gets 8 1 0, the second 8 3 1.
             int flags = 1;
             bool changed = false;
             c.proxy.CollectChanges(8, flags, changed);
             return Out(flags, changed);
         }},
        {"ICalculEMS::AppendElements [1,2]", "[10,11,12,13]", "[1,2]", nullptr,
         [](Context& c) {
             // The vector is sent and then replaced by the array that comes back: [1,2] does not
             // remain in front of the four new values. The proxy appends nothing itself, so a
             // component has to return the earlier values along with its own.
             KxVector values = Vector({1, 2});
             c.proxy.AppendElements(values);
             return Out(values);
         }},
        {"ICalculEMS::AppendElementTypes []", "[10,11,12,13]", "[]", nullptr,
         [](Context& c) {
             // An empty vector is sent as an empty array and can still come back with four values.
             KxVector types;
             c.proxy.AppendElementTypes(types);
             return Out(types);
         }},
        {"ICalculEMS::AppendElementColumn 2 [1,2]", "[10,11,12,13]", "[1,2]", nullptr,
         [](Context& c) {
             KxVector values = Vector({1, 2});
             c.proxy.AppendElementColumn(2, values);
             return Out(values);
         }},
        {"ICalculEMS::SetElementResults 2 [1,2]", "[10,11,12,13]", "[1,2]", nullptr,
         [](Context& c) {
             // Although the call sets results, the vector is written back too, so a caller must
             // not expect its values to be unchanged afterwards.
             KxVector values = Vector({1, 2});
             c.proxy.SetElementResults(2, values);
             return Out(values);
         }},
        {"ICalculEMS::AppendNodeRows rows=2", "", "", nullptr,
         [](Context& c) {
             KxMatrix matrix;
             matrix.Resize(2, 5);
             c.proxy.AppendNodeRows(&matrix);
             return "";
         }},
        {"ICalculEMS::SetResultTable 16 2 0 [1] [2] [3] []", "", "", nullptr,
         [](Context& c) {
             // Three different values and an empty vector make a swap among the four visible in
             // the log. The temporaries last until the call has returned, as lent vectors must.
             c.proxy.SetResultTable(16, 2, 0, Vector({1}), Vector({2}), Vector({3}), KxVector());
             return "";
         }},
        {"ICalculEMS::SetSharedValue 0", "", "", nullptr, [](Context& c) { c.proxy.SetSharedValue(0); return ""; }},
        {"ICalculEMS::GetFirstElementIndex", "7", "99", nullptr,
         [](Context& c) {
             int index = 99;
             c.proxy.GetFirstElementIndex(index);
             return Out(index);
         }},
        {"IACNetwork::SetACNetwork 1", "", "", nullptr, [](Context& c) { c.proxy.SetACNetwork(1); return ""; }},

        // Line interfaces
        {"IHighLightNode::HighlightNode 70", "", "", nullptr, [](Context& c) { c.proxy.HighlightNode(70); return ""; }},
        {"IHighLightNode::ClearHighlight", "", "", nullptr, [](Context& c) { c.proxy.ClearHighlight(); return ""; }},
        {"IHighLightNode::HighlightNodeAt [0,4] 1 0", "", "", nullptr,
         [](Context& c) {
             c.proxy.HighlightNodeAt(Path({0, 4}), 1, 0);
             return "";
         }},
        {"IProperties::ShowProperties 0 1", "", "", nullptr,
         [](Context& c) {
             c.proxy.ShowProperties(0, 1);
             return "";
         }},
        {"IWire::GetEndConnection 2", "Valve 7", "empty 2", "empty 99",
         [](Context& c) {
             // Without the interface this call still writes: the proxy is emptied and terminal
             // becomes 2. After a failed call the proxy is empty as well but terminal keeps its
             // 99, so the empty proxy is the sign common to both cases.
             int terminal = 99;
             c.proxy.GetEndConnection(2, c.old, terminal);
             return Out(c.old, terminal);
         }},
        {"IWire::GetEndComponent 1", "Valve", "Old", "empty",
         [](Context& c) {
             // A component without IWire leaves Old in place, so a caller that may meet one should
             // start from an empty proxy, or it could take the old value for the component at the
             // end.
             c.proxy.GetEndComponent(1, c.old);
             return Out(c.old);
         }},
        {"IWire::FindEndComponent 1", "Valve", "Old", "empty",
         [](Context& c) {
             c.proxy.FindEndComponent(1, c.old);
             return Out(c.old);
         }},
        {"IWire::Reserved", "", "", nullptr, [](Context& c) { c.proxy.Reserved(); return ""; }},
        {"IWire::IsEndLinkedTo 1 Hose", "1", "99", nullptr,
         [](Context& c) {
             int linked = 99;
             c.proxy.IsEndLinkedTo(1, c.other, linked);
             return Out(linked);
         }},
        {"IWire3::GetEndTarget 2", "Valve 7", "Old 99", "empty 99",
         [](Context& c) {
             // Unlike GetEndConnection, a missing interface leaves both values alone here: Old 99,
             // not empty 2.
             int terminal = 99;
             c.proxy.GetEndTarget(2, c.old, terminal);
             return Out(c.old, terminal);
         }},
        {"IWire3::BeginEndDrag 2", "CREATE_OR_MOVE_WIRE", "keep", nullptr,
         [](Context& c) {
             std::string action = "keep";
             c.proxy.BeginEndDrag(2, action);
             return action;
         }},
        {"IWire3::GetFirstEndComponent", "Valve", "Old", "empty",
         [](Context& c) {
             c.proxy.GetFirstEndComponent(c.old);
             return Out(c.old);
         }},
        {"IReservedB::ReportStackedWire Hose", "", "", nullptr,
         [](Context& c) {
             // This call goes through IReservedB, so it does nothing on a component that answers
             // the IWire interfaces but not that one.
             c.proxy.ReportStackedWire(c.other);
             return "";
         }},
    };
    return rows;
}

// Supplies two components that answer everything, one of them failing each call, and three more
// that serve as arguments, results and starting values. Run makes one row's call; the tests differ
// in the proxy they give it and the column they compare.
class ProxyCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (FakeComponent* fake : {&pump, &failing}) {
            // The expected texts rest on these three settings: Valve where one component is
            // returned, Valve,Hose in this order where a list is, and arrays of four values, 10 to
            // 13. Changing one means changing the table.
            fake->returned = &valve;
            fake->listed = {&valve, &hose};
            fake->resultLength = 4;
        }
        // pump and failing are otherwise set up alike, so a difference between their results comes
        // from the failure and not from the answers prepared.
        failing.failing = true;
    }

    // Runs the row on a proxy of component, and checks that it leaves no task memory behind.
    std::string Run(const Row& row, KxCOMObject& proxy) {
        // Taken before the two proxies are made and compared while they still exist, so memory
        // left over from making them would fail the row as well.
        const long before = pf::TaskMemOutstanding();
        KxCOMObject other(hose.Identity());
        KxCOMObject oldProxy(old.Identity());
        Context context{proxy, other, oldProxy};
        std::string result = row.call(context);
        // A mismatch does not end the run: EXPECT records it with the row's log as its label, and
        // the remaining rows are still tried.
        EXPECT_EQ(pf::TaskMemOutstanding(), before) << row.log;
        return result;
    }

    void TearDown() override {
        // Runs once the proxies local to the test are gone and while the components still exist,
        // so a release too many by any row shows up here.
        for (FakeComponent* fake : {&pump, &failing, &hose, &valve, &old})
            EXPECT_FALSE(fake->UsedAfterFinalRelease()) << fake->Name();
    }

    FakeComponent pump{"Pump", FakeComponent::kEverything};
    FakeComponent failing{"Failing", FakeComponent::kEverything};
    FakeComponent hose{"Hose", FakeComponent::kModule};
    FakeComponent valve{"Valve", FakeComponent::kModule};
    FakeComponent old{"Old", FakeComponent::kModule};
};

TEST_F(ProxyCallsTest, EachCallReachesItsMethodWithConvertedArgumentsAndResults) {
    KxCOMObject proxy(pump.Identity());
    // Drops whatever attaching the proxy logged; otherwise the first row would be compared with
    // those entries too.
    pump.TakeLog();
    for (const Row& row : Rows()) {
        EXPECT_EQ(Run(row, proxy), row.answered) << row.log;
        // Taking the log also empties it for the next row. The comparison is exact, so an
        // additional or repeated interface call fails the row even when the result is right.
        EXPECT_EQ(pump.TakeLog(), row.log);
    }
}

TEST_F(ProxyCallsTest, WithoutTheInterfaceEachCallYieldsItsDefault) {
    // An empty proxy has no interface at all, so one object serves as the missing case for each
    // row.
    KxCOMObject empty;
    for (const Row& row : Rows())
        EXPECT_EQ(Run(row, empty), row.missing) << row.log;
}

// The methods called, without their arguments (a failing call writes nothing that a later call of
// the same row would see).
std::string Methods(const std::string& log) {
    std::string methods;
    std::istringstream entries(log);
    // Entries are parted by a semicolon and a space, so the second begins with a blank, which the
    // next line strips. An empty log gives no entries and an empty result, as for
    // GetComponentName.
    for (std::string entry; std::getline(entries, entry, ';');) {
        entry.erase(0, entry.find_first_not_of(' '));
        // For an entry without arguments find yields npos, and substr then keeps the whole entry,
        // as with IComponent::ShowHelp. The CollectChanges row becomes
        // ICalculDCom::CollectChanges; ICalculEMS::CollectChanges.
        methods += (methods.empty() ? "" : "; ") + entry.substr(0, entry.find(' '));
    }
    return methods;
}

TEST_F(ProxyCallsTest, AFailedCallThatWritesNothingYieldsTheDefaults) {
    KxCOMObject proxy(failing.Identity());
    failing.TakeLog();
    for (const Row& row : Rows()) {
        // A null failing column falls back to missing, so rows spell out the third text just where
        // the two cases differ.
        EXPECT_EQ(Run(row, proxy), row.failing ? row.failing : row.missing) << row.log;
        // Arguments are left out because they can differ here: in the CollectChanges row the
        // second interface is given 1 0 again, not the 3 1 of the table, as the first one wrote
        // nothing.
        EXPECT_EQ(Methods(failing.TakeLog()), Methods(row.log));
    }
}

} // namespace
