// The window client's IAccessible, served on WM_GETOBJECT: its children are the controls
// of the skin (accessible_children.cpp). The client itself answers as the system's standard
// client object does, and a native window inside (the password box) answers for itself.
#include <oleacc.h>

#include "accessible.h"
#include "control_impl.h"
#include "input.h"
#include "oleacc_library.h"
#include "paint_manager_state.h"

namespace DuiLib {

namespace {

// Every out VARIANT is emptied before any early return, so a caller never reads leftover content.
void SetEmpty(VARIANT* v) { v->vt = VT_EMPTY; }

// Also used for roles and states, which travel as VT_I4 numbers just as child ids do.
void SetChildId(VARIANT* v, long id) {
    v->vt = VT_I4;
    v->lVal = id;
}

// The id that makes an object answer for itself; Answer passes it to a native window's own object.
VARIANT SelfId() {
    VARIANT v;
    SetChildId(&v, CHILDID_SELF);
    return v;
}

}  // namespace

// Reference counted; the first reference belongs to the paint manager state's `accessible` field.
// Queries about the client itself go to the system's standard client object, queries about a
// native box go to that window's own object, and drawn controls are answered here. After
// Disconnect every method returns RPC_E_DISCONNECTED.
class ClientAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to `standard`, which Disconnect releases; the function
    // table is held by reference, not copied.
    ClientAccessible(PaintManagerState* state, const OleaccFunctions& f, IAccessible* standard)
        : m_state(state), m_f(f), m_standard(standard) {}

    // The window is gone; a screen reader may still hold the object.
    void Disconnect() {
        // Clearing m_state is what turns every later call into RPC_E_DISCONNECTED; nulling
        // m_standard lets the destructor call Disconnect again without releasing twice.
        m_state = nullptr;
        if (m_standard) m_standard->Release();
        m_standard = nullptr;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer serves
        // all three.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    // The last Release deletes the object; the destructor is private, so this is the only way it
    // goes.
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) delete this;
        return static_cast<ULONG>(refs);
    }

    // IDispatch: clients call the IAccessible methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // Reporting no type information tells clients not to use the IDispatch methods below,
        // which all return E_NOTIMPL.
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible: the tree.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        // The standard object knows where the window sits in the system's tree.
        return m_state ? m_standard->get_accParent(parent) : RPC_E_DISCONNECTED;
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        if (!m_state) return RPC_E_DISCONNECTED;
        *count = static_cast<long>(AccessibleControls(m_state->root).size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!m_state) return RPC_E_DISCONNECTED;
        CControlUI* control = ControlOf(child);
        if (!control) return E_INVALIDARG;
        // The password box is a real window with the system's own object: linked, not wrapped.
        if (HWND native = ControlImpl::Of(control)->NativeWindow())
            return m_f.AccessibleObjectFromWindow(native, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(out));
        // S_FALSE with a null object means the drawn control has no object of its own; the client
        // asks this object with the child id instead.
        return S_FALSE;  // a simple element: its parent answers for it
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        if (!out) return E_POINTER;
        SetEmpty(out);
        if (!m_state) return RPC_E_DISCONNECTED;
        const HWND focus = GetFocus();
        // The focus counts only when it is the window itself or a direct child of it (the native
        // edit); otherwise S_FALSE with an empty VARIANT.
        if (!focus || (focus != m_state->hwnd && GetParent(focus) != m_state->hwnd)) return S_FALSE;
        CControlUI* control = m_state->input.focus;
        // A focused control that is not in the accessible list is reported as the client itself.
        return Point(control && AccessibleChildId(control) ? control : nullptr, out);
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        if (!out) return E_POINTER;
        SetEmpty(out);
        // There is no selection among these controls.
        return m_state ? S_FALSE : RPC_E_DISCONNECTED;
    }

    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        if (!out) return E_POINTER;
        SetEmpty(out);
        if (!m_state) return RPC_E_DISCONNECTED;
        POINT pt{x, y};
        RECT window{};
        GetWindowRect(m_state->hwnd, &window);
        // The point arrives in screen coordinates; outside the window rectangle the answer is
        // S_FALSE, otherwise it is turned into client coordinates for the hit test.
        if (!PtInRect(&window, pt)) return S_FALSE;
        ScreenToClient(m_state->hwnd, &pt);
        CControlUI* hit = m_state->root ? ControlImpl::Of(m_state->root)->HitTest(pt) : nullptr;
        while (hit && !AccessibleChildId(hit)) hit = hit->GetParent();
        return Point(hit, out);
    }

    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* out) override {
        if (!out) return E_POINTER;
        SetEmpty(out);
        if (!m_state) return RPC_E_DISCONNECTED;
        if (start.vt != VT_I4) return E_INVALIDARG;
        // Ids run 1..count in tree order, so every direction among siblings is plus or minus one,
        // whatever the screen geometry: with 5 controls, NEXT from 5 gives 6 and the range check
        // answers S_FALSE.
        const long count = static_cast<long>(AccessibleControls(m_state->root).size());
        long to = 0;
        if (start.lVal == CHILDID_SELF) {
            // With no controls both first and last child come out 0 and fail the range check; any
            // other direction from the client itself leads out of it and is left to the standard
            // object.
            if (direction == NAVDIR_FIRSTCHILD) to = count > 0 ? 1 : 0;
            else if (direction == NAVDIR_LASTCHILD) to = count;
            else return m_standard->accNavigate(direction, start, out);
        } else {
            // The start must name an existing control before its id is stepped.
            if (!ControlOf(start)) return E_INVALIDARG;
            if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN || direction == NAVDIR_RIGHT) to = start.lVal + 1;
            else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP || direction == NAVDIR_LEFT)
                to = start.lVal - 1;
            else return E_INVALIDARG;
        }
        // Ids beyond either end mean there is nothing in that direction.
        if (to < 1 || to > count) return S_FALSE;
        SetChildId(out, to);
        return S_OK;
    }

    // IAccessible: one object's properties.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accName(id, out); },
            [&](CControlUI* control) { return Text(AccessibleName(control), out); });
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Only the client and native boxes, through their own objects, have a value; a drawn
        // control reports none.
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accValue(id, out); },
            [&](CControlUI*) { return DISP_E_MEMBERNOTFOUND; });
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accDescription(id, out); },
            [&](CControlUI* control) {
                // A tooltip that the name does not already say.
                const std::wstring& tip = ControlImpl::Of(control)->toolTip;
                // With text "OK" and tooltip "OK", or with no text so that the name already is the
                // tooltip, there is no description.
                return tip.empty() || tip == AccessibleName(control) ? S_FALSE : Text(tip, out);
            });
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        if (!out) return E_POINTER;
        SetEmpty(out);
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accRole(id, out); },
            [&](CControlUI* control) {
                // The role is returned as a VT_I4 number.
                SetChildId(out, AccessibleRole(control));
                return S_OK;
            });
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        if (!out) return E_POINTER;
        SetEmpty(out);
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accState(id, out); },
            [&](CControlUI* control) {
                // The state bits from AccessibleState, as a VT_I4 number.
                SetChildId(out, AccessibleState(control));
                return S_OK;
            });
    }

    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Drawn controls offer no help, help topic or keyboard shortcut.
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accHelp(id, out); },
            [&](CControlUI*) { return S_FALSE; });
    }

    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        if (!file || !topic) return E_POINTER;
        *file = nullptr;
        *topic = 0;
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accHelpTopic(file, id, topic); },
            [&](CControlUI*) { return S_FALSE; });
    }

    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accKeyboardShortcut(id, out); },
            [&](CControlUI*) { return S_FALSE; });
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->get_accDefaultAction(id, out); },
            [&](CControlUI* control) {
                // Only controls that can be pressed have a default action.
                return ControlImpl::Of(control)->IsClickable() ? Text(L"Press", out) : S_FALSE;
            });
    }

    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        return Answer(
            child,
            [&](IAccessible* other, VARIANT id) { return other->accLocation(left, top, width, height, id); },
            [&](CControlUI* control) {
                // Device pixels of the window's DPI, as the system's own objects report them.
                const RECT rc = control->GetPos();
                POINT corner{rc.left, rc.top};
                // m_state is non-null here because Answer returns early otherwise; only the corner
                // moves to screen coordinates, as width and height stay the same.
                ClientToScreen(m_state->hwnd, &corner);
                *left = corner.x;
                *top = corner.y;
                *width = rc.right - rc.left;
                *height = rc.bottom - rc.top;
                return S_OK;
            });
    }

    // IAccessible: actions. Never more than the mouse could do: the press rule (input.h)
    // refuses a button hidden, disabled or covered (the browser buttons under a rest), and
    // the password buttons check the password as a click does.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->accDoDefaultAction(id); },
            [&](CControlUI* control) {
                // A control that cannot be pressed has no default action; a press refused by the
                // press rule fails with E_FAIL.
                if (!ControlImpl::Of(control)->IsClickable()) return DISP_E_MEMBERNOTFOUND;
                return Press(control) ? S_OK : E_FAIL;
            });
    }

    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return Answer(
            child, [&](IAccessible* other, VARIANT id) { return other->accSelect(flags, id); },
            [&](CControlUI* control) {
                // Only a request to take the focus, and only for a focusable control, is accepted;
                // a control that IsReachable refuses fails with E_FAIL.
                if (flags != SELFLAG_TAKEFOCUS || !ControlImpl::Of(control)->IsFocusable()) return E_INVALIDARG;
                if (!IsReachable(control)) return E_FAIL;
                SetFocusControl(control->GetManager(), control, true);
                return S_OK;
            });
    }

    // Names and values cannot be set from outside.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~ClientAccessible() { Disconnect(); }

    // Valid ids run 1..size of a list rebuilt on each call; anything else, a non-VT_I4 included,
    // gives null. Callers check m_state first, as m_state->root is read here.
    CControlUI* ControlOf(const VARIANT& child) const {
        if (child.vt != VT_I4 || child.lVal < 1) return nullptr;
        const std::vector<CControlUI*> controls = AccessibleControls(m_state->root);
        return child.lVal <= static_cast<long>(controls.size()) ? controls[child.lVal - 1] : nullptr;
    }

    // A child id named by the client's own methods: the client itself (the standard object
    // answers), a native window's control (its own object answers), or a drawn control.
    template <class Delegate, class Own>
    HRESULT Answer(const VARIANT& child, Delegate delegate, Own own) {
        if (!m_state) return RPC_E_DISCONNECTED;
        // CHILDID_SELF means the client itself, which the standard object describes.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) return delegate(m_standard, child);
        CControlUI* control = ControlOf(child);
        if (!control) return E_INVALIDARG;
        if (HWND native = ControlImpl::Of(control)->NativeWindow()) {
            IAccessible* object = nullptr;
            // The box's own object describes the whole window, so it is asked about itself with
            // SelfId rather than with our child id.
            HRESULT hr = m_f.AccessibleObjectFromWindow(native, OBJID_WINDOW, IID_IAccessible,
                                                        reinterpret_cast<void**>(&object));
            // A success code that still leaves no object becomes E_FAIL.
            if (FAILED(hr) || !object) return FAILED(hr) ? hr : E_FAIL;
            hr = delegate(object, SelfId());
            // The temporary reference is dropped once the delegate has answered.
            object->Release();
            return hr;
        }
        return own(control);
    }

    // A control as get_accFocus and accHitTest give it: a child id, the native window's
    // own object, or the client itself for none.
    HRESULT Point(CControlUI* control, VARIANT* out) const {
        // No control means the client itself.
        if (!control) {
            SetChildId(out, CHILDID_SELF);
            return S_OK;
        }
        if (HWND native = ControlImpl::Of(control)->NativeWindow()) {
            IDispatch* object = nullptr;
            HRESULT hr = m_f.AccessibleObjectFromWindow(native, OBJID_WINDOW, IID_IDispatch,
                                                        reinterpret_cast<void**>(&object));
            if (FAILED(hr) || !object) return FAILED(hr) ? hr : E_FAIL;
            // The reference from AccessibleObjectFromWindow passes to the caller inside the
            // VARIANT.
            out->vt = VT_DISPATCH;
            out->pdispVal = object;
            return S_OK;
        }
        SetChildId(out, AccessibleChildId(control));
        return S_OK;
    }

    // The BSTR belongs to the caller; a failed allocation returns E_OUTOFMEMORY.
    HRESULT Text(const std::wstring& text, BSTR* out) const {
        *out = m_f.SysAllocString(text.c_str());
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1: the reference the paint manager state keeps.
    LONG m_refs = 1;
    PaintManagerState* m_state;
    const OleaccFunctions& m_f;
    IAccessible* m_standard;
};

LRESULT AnswerGetObject(PaintManagerState* s, WPARAM wParam, LPARAM lParam) {
    // Compared as 32-bit LONG values so the negative OBJID_CLIENT matches whether or not the upper
    // half of lParam is extended; other objects, or a window not yet made, return 0 and the system
    // answers.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT) || !s->hwnd) return 0;
    const OleaccFunctions* f = LoadedOleacc();
    // Without the accessibility library loaded there is nothing to serve, and 0 leaves the request
    // to the system.
    if (!f) return 0;
    if (!s->accessible) {
        IAccessible* standard = nullptr;
        // A failure leaves `accessible` null, so the next request tries again.
        if (FAILED(f->CreateStdAccessibleObject(s->hwnd, OBJID_CLIENT, IID_IAccessible,
                                                reinterpret_cast<void**>(&standard))) ||
            !standard)
            return 0;
        s->accessible = new ClientAccessible(s, *f, standard);
    }
    // LresultFromObject takes its own reference for the requester; the state keeps its reference,
    // and a negative error result is turned into 0.
    const LRESULT result = f->LresultFromObject(IID_IAccessible, wParam, s->accessible);
    return result > 0 ? result : 0;
}

// The state's reference is dropped after Disconnect; a screen reader still holding the object
// keeps it alive, but it answers RPC_E_DISCONNECTED from then on, and a second call does nothing.
void DisconnectAccessible(PaintManagerState* s) {
    if (!s->accessible) return;
    s->accessible->Disconnect();
    s->accessible->Release();
    s->accessible = nullptr;
}

}  // namespace DuiLib
