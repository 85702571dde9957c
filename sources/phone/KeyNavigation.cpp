/*
 * Translates between the lists' key names and the key module's slots, and the slot's event back
 * into the lists' own event type. It keeps no state, so an answer holds for the current pass and
 * changes with the next Keys::Tick.
 */
#include "phone/KeyNavigation.h"

#include "phone/Keys.h"

bool KeyNavigation::AnyKeyActive() const
{
    return Keys::AnyKeyActive();
}

NavigationKeys::Event KeyNavigation::EventOf(Key key) const
{
    int slot = Keys::kUp;
    switch (key) {
    case Key::Up:
        slot = Keys::kUp;
        break;
    case Key::Down:
        slot = Keys::kDown;
        break;
    case Key::Left:
        slot = Keys::kLeft;
        break;
    case Key::Right:
        slot = Keys::kRight;
        break;
    case Key::Action:
        slot = Keys::kAction;
        break;
    case Key::Talk:
        slot = Keys::kTalk;
        break;
    }
    switch (Keys::Event(slot)) {
    case KeyEvent::Press:
        return Event::Press;
    case KeyEvent::Hold:
        return Event::Hold;
    case KeyEvent::Release:
        return Event::Release;
    case KeyEvent::None:
        break;
    }
    return Event::None;
}
