package kr.co.nuvolk.host;

import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.Rectangle;
import java.awt.RenderingHints;
import java.text.BreakIterator;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Draws the host's message boxes (the review prompt among them) and toasts, the one way
 * they look: in the window and in headless screenshots alike.
 *
 * <p>A box is a white panel fitted to the area it is drawn in, the title in bold inside it,
 * the message below and the buttons side by side; a toast a dark label near the bottom. Texts
 * wrap where the platform's line-break rules allow ({@link BreakIterator}: between words, and
 * between the characters of Chinese and Japanese, which have no spaces), keep the line breaks
 * they hold, and cut a word wider than the line. What is laid out is bounded: at most
 * {@link #MAX_LINES} lines of at most {@link #MAX_CHARACTERS} characters are looked at, and
 * what does not fit ends in an ellipsis, so a text of millions of lines costs no more than a
 * short one.
 *
 * <pre>
 *   Rectangle[] buttons = DialogPainter.paintBox(g, width, height, "Review", "Do you like it?", List.of("Later", "Yes"));
 *   DialogPainter.paintToast(g, width, height, "Saved to the album");
 * </pre>
 */
public final class DialogPainter {
    /** The dim over the picture while a box shows, as an alpha of 255. */
    public static final int DIM_ALPHA = 128;
    /** The toast label's colour. */
    public static final Color TOAST_COLOUR = new Color(50, 50, 50);
    /** The most lines a box's message or a toast shows; more end in an ellipsis. */
    public static final int MAX_LINES = 12;
    /** The most characters of a text that are laid out. */
    public static final int MAX_CHARACTERS = 4000;
    private static final String ELLIPSIS = "…";
    private static final Color BUTTON_COLOUR = new Color(230, 230, 230);
    private static final Color TEXT_COLOUR = new Color(30, 30, 30);

    private DialogPainter() {}

    /**
     * Draws the box over a {@code width} x {@code height} area (dimmed first); answers where its
     * buttons are, in the order given, for a click to find.
     */
    public static Rectangle[] paintBox(Graphics2D g, int width, int height, String title, String message, List<String> buttons) {
        smooth(g);
        g.setColor(new Color(0, 0, 0, DIM_ALPHA));
        g.fillRect(0, 0, width, height);

        int unit = textSize(width, height, 28);   // everything else follows the text size
        Font titleFont = new Font(Font.SANS_SERIF, Font.BOLD, unit * 5 / 4);
        Font textFont = new Font(Font.SANS_SERIF, Font.PLAIN, unit);
        int panelWidth = width * 9 / 10;
        int inner = panelWidth - 2 * unit;
        FontMetrics titleMetrics = g.getFontMetrics(titleFont), textMetrics = g.getFontMetrics(textFont);
        List<String> titleLines = wrap(title, titleMetrics, inner, 2);
        int buttonHeight = textMetrics.getHeight() + unit;
        // The message gets the lines the panel has room for in the area, at most MAX_LINES.
        int fixed = unit + titleLines.size() * titleMetrics.getHeight() + unit / 2 + unit + buttonHeight + unit;
        int roomLines = Math.max(1, Math.min(MAX_LINES, (height * 9 / 10 - fixed) / textMetrics.getHeight()));
        List<String> messageLines = wrap(message, textMetrics, inner, roomLines);
        int panelHeight = fixed + messageLines.size() * textMetrics.getHeight();
        int left = (width - panelWidth) / 2;
        int top = Math.max(0, (height - panelHeight) / 2);

        g.setColor(Color.WHITE);
        g.fillRoundRect(left, top, panelWidth, panelHeight, unit, unit);
        g.setColor(TEXT_COLOUR);
        int y = drawLines(g, titleLines, titleFont, left + unit, top + unit);
        y = drawLines(g, messageLines, textFont, left + unit, y + unit / 2);

        int count = Math.max(1, buttons.size());
        int gap = unit / 2;
        int buttonWidth = (inner - gap * (count - 1)) / count;
        int buttonTop = y + unit;
        Rectangle[] places = new Rectangle[buttons.size()];
        g.setFont(textFont);
        for (int i = 0; i < buttons.size(); i++) {
            Rectangle place = new Rectangle(left + unit + i * (buttonWidth + gap), buttonTop, buttonWidth, buttonHeight);
            places[i] = place;
            g.setColor(BUTTON_COLOUR);
            g.fillRoundRect(place.x, place.y, place.width, place.height, unit / 2, unit / 2);
            g.setColor(TEXT_COLOUR);
            g.drawRoundRect(place.x, place.y, place.width, place.height, unit / 2, unit / 2);
            String label = fitted(bounded(buttons.get(i)), textMetrics, buttonWidth - unit / 2);
            g.drawString(label, place.x + (place.width - textMetrics.stringWidth(label)) / 2,
                    place.y + (place.height - textMetrics.getHeight()) / 2 + textMetrics.getAscent());
        }
        return places;
    }

    /** Draws the toast near the bottom of a {@code width} x {@code height} area. */
    public static void paintToast(Graphics2D g, int width, int height, String toast) {
        smooth(g);
        int unit = textSize(width, height, 30);
        Font font = new Font(Font.SANS_SERIF, Font.PLAIN, unit);
        FontMetrics metrics = g.getFontMetrics(font);
        List<String> lines = wrap(toast, metrics, width * 4 / 5 - 2 * unit, 3);
        int textWidth = 0;
        for (String line : lines) textWidth = Math.max(textWidth, metrics.stringWidth(line));
        int labelWidth = textWidth + 2 * unit;
        int labelHeight = lines.size() * metrics.getHeight() + unit;
        int left = (width - labelWidth) / 2;
        int top = Math.min(height * 4 / 5, height - labelHeight);
        g.setColor(TOAST_COLOUR);
        g.fillRoundRect(left, top, labelWidth, labelHeight, unit, unit);
        g.setColor(Color.WHITE);
        drawLines(g, lines, font, left + unit, top + unit / 2);
    }

    /**
     * The text in at most {@code maxLines} lines no wider than {@code width}, broken where the
     * default locale's line-break rules allow and at the text's own line breaks; a word wider
     * than a line is cut. When the text needs more lines, the last one ends in an ellipsis.
     */
    public static List<String> wrap(String text, FontMetrics metrics, int width, int maxLines) {
        List<String> lines = new ArrayList<>();
        String[] paragraphs = bounded(text).split("\r\n|\n|\r", -1);
        boolean cut = bounded(text).length() < (text == null ? 0 : text.length());
        for (int p = 0; p < paragraphs.length && lines.size() <= maxLines; p++) wrapParagraph(paragraphs[p], metrics, width, lines, maxLines + 1);
        if (lines.size() > maxLines || cut) {
            List<String> shown = new ArrayList<>(lines.subList(0, Math.min(maxLines, lines.size())));
            int last = shown.size() - 1;
            shown.set(last, fitted(shown.get(last) + ELLIPSIS, metrics, width));
            return shown;
        }
        return lines;
    }

    private static void wrapParagraph(String paragraph, FontMetrics metrics, int width, List<String> lines, int limit) {
        BreakIterator breaks = BreakIterator.getLineInstance(Locale.getDefault());
        breaks.setText(paragraph);
        StringBuilder line = new StringBuilder();
        int start = breaks.first();
        for (int end = breaks.next(); end != BreakIterator.DONE && lines.size() < limit; start = end, end = breaks.next()) {
            String piece = paragraph.substring(start, end);
            if (metrics.stringWidth((line + piece).stripTrailing()) <= width) {
                line.append(piece);
                continue;
            }
            if (line.length() > 0) lines.add(line.toString().stripTrailing());
            line.setLength(0);
            // A piece wider than a whole line is cut into lines of what fits.
            while (metrics.stringWidth(piece.stripTrailing()) > width && lines.size() < limit) {
                int fits = fittingLength(piece, metrics, width);
                lines.add(piece.substring(0, fits));
                piece = piece.substring(fits);
            }
            line.append(piece);
        }
        if (lines.size() < limit) lines.add(line.toString().stripTrailing());
    }

    // How many characters from the start fit in the width; at least one (a code point whole).
    private static int fittingLength(String text, FontMetrics metrics, int width) {
        int fits = text.offsetByCodePoints(0, 1);
        for (int next = fits; next < text.length(); next = text.offsetByCodePoints(next, 1)) {
            int after = text.offsetByCodePoints(next, 1);
            if (metrics.stringWidth(text.substring(0, after)) > width) break;
            fits = after;
        }
        return fits;
    }

    // The text, cut with an ellipsis when it is wider than `width`.
    private static String fitted(String text, FontMetrics metrics, int width) {
        if (metrics.stringWidth(text) <= width) return text;
        String cut = text.endsWith(ELLIPSIS) ? text.substring(0, text.length() - 1) : text;
        while (!cut.isEmpty() && metrics.stringWidth(cut + ELLIPSIS) > width) cut = cut.substring(0, cut.offsetByCodePoints(cut.length(), -1));
        return cut + ELLIPSIS;
    }

    private static String bounded(String text) {
        if (text == null) return "";
        if (text.length() <= MAX_CHARACTERS) return text;
        int end = Character.isHighSurrogate(text.charAt(MAX_CHARACTERS - 1)) ? MAX_CHARACTERS - 1 : MAX_CHARACTERS;
        return text.substring(0, end);
    }

    // The text size for an area: a share of its width, readable however small or large it is.
    private static int textSize(int width, int height, int widthShare) {
        return Math.max(12, Math.min(width / widthShare, height / 40));
    }

    private static int drawLines(Graphics2D g, List<String> lines, Font font, int left, int top) {
        g.setFont(font);
        FontMetrics metrics = g.getFontMetrics();
        int y = top;
        for (String line : lines) {
            g.drawString(line, left, y + metrics.getAscent());
            y += metrics.getHeight();
        }
        return y;
    }

    private static void smooth(Graphics2D g) {
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
    }
}
