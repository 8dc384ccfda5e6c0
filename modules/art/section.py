"""Section drawings for the cut-away windows' backgrounds, in the manner of a textbook: the body cut
through and hatched at 45 degrees with a dark edge, separate inserts hatched the other way, and the
oil spaces (chambers and drilled passages) left white, where the window paints the pressure colours
and the flow arrows. Coordinates are the window's pixels, x to the right and y down, as the views'
tables give them. A script imports this module by its path relative to the script's own file."""
import bmp

PAPER, BODY, OIL, INSERT, COIL = 0, 1, 2, 3, 4

COLOURS = {PAPER: (246, 246, 240), BODY: (208, 210, 214), OIL: (255, 255, 255), INSERT: (188, 188, 180),
           COIL: (214, 150, 90)}
HATCH = {BODY: (128, 132, 140), INSERT: (110, 110, 100), COIL: (150, 90, 40)}
EDGE = (30, 30, 30)
HATCH_PITCH = 8


class Section:
    def __init__(self, width, height, edge=EDGE):
        self.width = width
        self.height = height
        self.edge = edge
        self.kind = [[PAPER] * width for _ in range(height)]
        # Pixels printed over the section (text), by position.
        self.marks = {}

    def _fill(self, points, kind):
        """Even-odd fill of a polygon, at pixel centres."""
        n = len(points)
        top = max(0, int(min(y for _, y in points)))
        bottom = min(self.height - 1, int(max(y for _, y in points)) + 1)
        for y in range(top, bottom + 1):
            yc = y + 0.5
            xs = []
            for i in range(n):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
                if (y0 <= yc) != (y1 <= yc):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(a + 0.5)), min(self.width, int(b + 0.5))):
                    self.kind[y][x] = kind

    def _rect(self, left, top, right, bottom, kind):
        self._fill([(left, top), (right, top), (right, bottom), (left, bottom)], kind)

    def body(self, points):
        self._fill(points, BODY)

    def body_rect(self, left, top, right, bottom):
        self._rect(left, top, right, bottom, BODY)

    def insert(self, points):
        self._fill(points, INSERT)

    def insert_rect(self, left, top, right, bottom):
        self._rect(left, top, right, bottom, INSERT)

    def coil(self, points):
        """A solenoid's winding, cross-hatched in copper."""
        self._fill(points, COIL)

    def oil(self, points):
        self._fill(points, OIL)

    def oil_rect(self, left, top, right, bottom):
        self._rect(left, top, right, bottom, OIL)

    def passage(self, points, width):
        """A drilled passage of that width along a chain of horizontal and vertical legs."""
        half = width // 2
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self._rect(min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + width - half,
                       max(y0, y1) + width - half, OIL)

    def text(self, word, left, top, colour=EDGE):
        """Prints word in the 5 x 7 glyphs, its top-left corner at (left, top)."""
        for c in word:
            rows = bmp.GLYPHS[c]
            for i, row in enumerate(rows):
                for j, cell in enumerate(row):
                    if cell == "#":
                        self.marks[(left + j, top + i)] = colour
            left += len(rows[0]) + 1

    def _pixel(self, x, y):
        if (x, y) in self.marks:
            return self.marks[(x, y)]
        kind = self.kind[y][x]
        if kind == COIL:
            return HATCH[COIL] if (x + y) % 4 == 0 or (x - y) % 4 == 0 else COLOURS[COIL]
        if kind in (BODY, INSERT):
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < self.width and 0 <= ny < self.height) or self.kind[ny][nx] != kind:
                    return self.edge
            along = x + y if kind == BODY else x - y
            if along % HATCH_PITCH == 0:
                return HATCH[kind]
        return COLOURS[kind]

    def save(self, path):
        bmp.write_24_bit(path, [[self._pixel(x, y) for x in range(self.width)] for y in range(self.height)])


KEY = (255, 0, 255)
KNOB_RED = (150, 0, 0)
KNOB_DARK = (90, 0, 0)
STEEL = (120, 120, 126)


def knob(path, width, height, cap, stem_left, stem_right):
    """An adjusting knob seen from the side, for a window to move over its section: a knurled cap cap
    pixels high over a steel stem between stem_left and stem_right, on the key colour that the window
    leaves out."""
    rows = [[KEY] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if y < cap:
                edge = x in (0, width - 1) or y in (0, cap - 1)
                rows[y][x] = EDGE if edge else (KNOB_DARK if x % 6 in (0, 1) else KNOB_RED)
            elif stem_left <= x < stem_right:
                rows[y][x] = EDGE if x in (stem_left, stem_right - 1) else STEEL
    bmp.write_24_bit(path, rows)
