#pragma once
// Links the session's calls into paint (SessionLinks) to the real pieces: the theme in force for the
// session's colours, an item's own tint component for its colour, the splat effect and particle bursts.
// Linked once at start-up; tests that reset SessionLinks may link again.
class PaintLinks {
public:
    static void LinkSession();
};
