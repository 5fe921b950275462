package kr.co.nuvolk.desktop;

/**
 * The running screen made anew from a content pack built again (the launcher's --watch): the
 * engine forgets the files it keeps (textures, sprite frames, sounds' names, strings, the
 * drawing settings) and the screen is remade as a new surface size remakes it, the canvas
 * finding the child's work again. Called on the engine thread, between frames.
 */
public final class ContentReload {
    private ContentReload() {}

    /**
     * Reloads the running screen; answers "" when it was remade, else the error lines of the
     * attempt (a layout or image that could not be read), and the running screen stays.
     */
    public static String reload() {
        String problem = nativeReload();
        return problem == null ? "the reload failed inside the core (its log says why)" : problem.strip();
    }

    private static native String nativeReload();
}
