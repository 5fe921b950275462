package kr.co.nuvolk.bridgetest;

/** A host-like class whose method throws, for the bridge's handling of a failing host. */
public final class Throwing {
    private Throwing() {}

    public static int fail() {
        throw new IllegalStateException("a host method that throws");
    }
}
