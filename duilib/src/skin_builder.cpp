// Builds the control tree from a skin file. Element names are control kinds, attributes
// are control attributes; unknown kinds are offered to the window's builder callback.
#include <new>

#include <pugixml.hpp>

#include "skin_builder.h"

#include "control_impl.h"

namespace DuiLib {

namespace {

constexpr int kMaxDepth = 256;  // a runaway nesting in a broken skin must not exhaust the stack

// Names match exactly and case-sensitively, and both "Label" and "Text" make a CLabelUI. Any other
// name gives null, which leaves the kind to the callback.
CControlUI* CreateKnown(const std::wstring& kind) {
    if (kind == L"Control") return new CControlUI;
    if (kind == L"Label" || kind == L"Text") return new CLabelUI;
    if (kind == L"Button") return new CButtonUI;
    if (kind == L"Edit") return new CEditUI;
    if (kind == L"Container") return new CContainerUI;
    if (kind == L"VerticalLayout") return new CVerticalLayoutUI;
    if (kind == L"HorizontalLayout") return new CHorizontalLayoutUI;
    return nullptr;
}

// Built-in kinds come first, and the callback is only asked about names they do not match. An
// element deeper than kMaxDepth, or one that neither source creates, gives null. Its whole subtree
// is then dropped, and its parent goes on with the next sibling.
CControlUI* BuildElement(const pugi::xml_node& node, IDialogBuilderCallback* callback, int depth) {
    if (depth > kMaxDepth) return nullptr;
    std::wstring kind = node.name();
    CControlUI* control = CreateKnown(kind);
    if (!control && callback) control = callback->CreateControl(kind.c_str());
    if (!control) return nullptr;
    // Attributes are set in document order, before any child is added.
    for (pugi::xml_attribute attr : node.attributes()) control->SetAttribute(attr.name(), attr.value());
    // Only containers take children, so the child elements of any other control are ignored. Text
    // and comment nodes are skipped as well.
    if (auto* container = dynamic_cast<CContainerUI*>(control)) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (CControlUI* built = BuildElement(child, callback, depth + 1)) container->Add(built);
        }
    }
    return control;
}

}  // namespace

// When the top element is "Window", its "size" fills info with the first two of its four numbers,
// and its first element child becomes the root. Otherwise the top element is the root itself. When
// there is no Window element, or its size does not parse, info is left as it was.
CControlUI* BuildSkin(const std::wstring& path, IDialogBuilderCallback* callback, SkinWindowInfo& info) {
    try {
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_file(path.c_str());
        if (!result) return nullptr;
        pugi::xml_node top = doc.document_element();
        if (!top) return nullptr;
        pugi::xml_node rootNode = top;
        if (std::wstring(top.name()) == L"Window") {
            int size[4] = {0, 0, 0, 0};
            if (ParseInt4(top.attribute(L"size").value(), size)) {
                info.width = size[0];
                info.height = size[1];
            }
            rootNode = pugi::xml_node();
            for (pugi::xml_node child : top.children())
                if (child.type() == pugi::node_element) {
                    rootNode = child;
                    break;
                }
            if (!rootNode) return nullptr;
        }
        return BuildElement(rootNode, callback, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace DuiLib
