/*
 * Checks a cache of window frame extents that calls a supplied query only when it has no answer
 * yet or has seen an event that may have changed it. The tests pass events to saw() and then call
 * get() with a lambda that counts its own calls, so the count shows when the cache asked again. An
 * event by itself runs no query; the next get() does.
 */
#include "gui/shell/frame_extents.h"

#include <gtest/gtest.h>

namespace tavirex::shell {
namespace {

SDL_Event of_type(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event window_event(Uint8 which) {
    SDL_Event event = of_type(SDL_WINDOWEVENT);
    event.window.event = which;
    return event;
}

TEST(FrameExtents, OnlyTheWindowsOwnPlaceAndStateEventsAskAgain) {
    const struct {
        SDL_Event event;
        bool asks_again;
    } cases[] = {
        {of_type(SDL_MOUSEMOTION), false},
        {of_type(SDL_MOUSEBUTTONDOWN), false},
        {of_type(SDL_MOUSEBUTTONUP), false},
        {of_type(SDL_MOUSEWHEEL), false},
        {of_type(SDL_KEYDOWN), false},
        {of_type(SDL_KEYUP), false},
        {of_type(SDL_TEXTINPUT), false},
        {window_event(SDL_WINDOWEVENT_ENTER), false},
        {window_event(SDL_WINDOWEVENT_LEAVE), false},
        {window_event(SDL_WINDOWEVENT_FOCUS_GAINED), false},
        {window_event(SDL_WINDOWEVENT_FOCUS_LOST), false},
        {window_event(SDL_WINDOWEVENT_CLOSE), false},
        {window_event(SDL_WINDOWEVENT_SHOWN), true},
        {window_event(SDL_WINDOWEVENT_EXPOSED), true},
        {window_event(SDL_WINDOWEVENT_MOVED), true},
        {window_event(SDL_WINDOWEVENT_RESIZED), true},
        {window_event(SDL_WINDOWEVENT_SIZE_CHANGED), true},
        {window_event(SDL_WINDOWEVENT_MINIMIZED), true},
        {window_event(SDL_WINDOWEVENT_MAXIMIZED), true},
        {window_event(SDL_WINDOWEVENT_RESTORED), true},
    };
    for (const auto& c : cases) {
        // A new cache for each case, so that one event's effect cannot carry over into the next
        // row.
        FrameExtentsCache cache;
        int queries = 0;
        const auto query = [&queries] {
            ++queries;
            // The answer differs on every call, 21 and then 22, so top tells whether get()
            // returned the kept value or a new one.
            return FrameExtents{.top = 20 + queries, .left = 1};
        };
        EXPECT_EQ(cache.get(query).top, 21); // the first frame asks
        cache.saw(c.event);
        const int top = cache.get(query).top;
        EXPECT_EQ(queries, c.asks_again ? 2 : 1)
            << "event type " << c.event.type << " / " << int(c.event.window.event);
        EXPECT_EQ(top, c.asks_again ? 22 : 21);
    }
}

TEST(FrameExtents, PointerFramesAskNothingBetweenWindowEvents) {
    FrameExtentsCache cache;
    int queries = 0;
    const auto query = [&queries] {
        ++queries;
        return FrameExtents{.top = 24, .left = 2, .bottom = 2, .right = 2};
    };
    for (int frame = 0; frame < 100; ++frame) {
        cache.saw(of_type(SDL_MOUSEMOTION));
        EXPECT_EQ(cache.get(query), (FrameExtents{24, 2, 2, 2}));
    }
    EXPECT_EQ(queries, 1);
    // Two events before the next get() cost one query between them, and the second get() reuses
    // its answer: 1 + 1 = 2.
    cache.saw(window_event(SDL_WINDOWEVENT_MOVED));
    cache.saw(window_event(SDL_WINDOWEVENT_RESIZED));
    (void)cache.get(query);
    (void)cache.get(query);
    EXPECT_EQ(queries, 2);
}

} // namespace
} // namespace tavirex::shell
